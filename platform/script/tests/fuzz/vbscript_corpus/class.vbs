Class C
 Private v
 Public Default Property Get Value
  Value = v
 End Property
 Public Property Let Value(x)
  v = x
 End Property
End Class
Set o = New C
o.Value = 4
r = o + 1
