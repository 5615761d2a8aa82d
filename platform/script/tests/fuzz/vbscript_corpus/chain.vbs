Class Node
 Public nxt
End Class
Set head = Nothing
For i = 1 To 50000
 Set n = New Node
 Set n.nxt = head
 Set head = n
Next
Set n = Nothing
Set head = Nothing
Set d = CreateObject("Scripting.Dictionary")
For i = 1 To 20000
 Set e = CreateObject("Scripting.Dictionary")
 e.Add "p", d
 Set d = e
Next
Set d = Nothing : Set e = Nothing
