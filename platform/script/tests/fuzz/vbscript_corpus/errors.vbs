On Error Resume Next
x = 1 / 0
If Err.Number <> 0 Then r = Err.Description
Err.Raise 1000, "s", "d"
