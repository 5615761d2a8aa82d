Set re = New RegExp
re.Pattern = "(\w+)@(\w+)"
re.Global = True
r = re.Replace("a@b c@d", "$2.$1")
Set m = re.Execute("x@y")
r = r & m(0).SubMatches(1)
