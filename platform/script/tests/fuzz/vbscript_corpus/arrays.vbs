ReDim a(3)
For i = 0 To 3 : a(i) = i * 2 : Next
ReDim Preserve a(5)
r = Join(a, ",") & UBound(Split("a,b", ","))
For Each x In a
 s = s & x
Next
