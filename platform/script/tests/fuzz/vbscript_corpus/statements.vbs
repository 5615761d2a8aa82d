x = 1 _
 + 2 : If x > 2 Then y = "a" Else y = "b"
Select Case y
 Case "a", "b" : z = 1
 Case Else : z = 2
End Select
Do While z < 5 : z = z + 1 : Loop
With New RegExp
 .Pattern = "x"
End With
Execute "q = 1"
r = Eval("q + z")
