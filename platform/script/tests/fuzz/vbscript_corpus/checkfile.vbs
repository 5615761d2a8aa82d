' 共通: 申告データの値と点検結果
Option Explicit

' 申告データ (NET.Xtx) の要素 tag の値; 要素が無ければ ""
Function XtxValue(tag)
  Dim xml, p, q
  xml = NET.Xtx
  p = InStr(xml, "<" & tag & ">")
  If p = 0 Then
    XtxValue = ""
    Exit Function
  End If
  p = p + Len(tag) + 2
  q = InStr(p, xml, "</" & tag & ">")
  XtxValue = Mid(xml, p, q - p)
End Function

' 誤りを一覧に加え、手続を止める
Sub ReportError(title, message)
  AddError title, message
  SetVolatilProperty "%XFCError", 1
End Sub

' 所得税申告の点検
Sub RSH0010()
  Dim income
  If NET.GetVolatilProperty("%proc") <> "RSH0010" Then
    ReportError "手続エラー", "手続IDが違います: " & NET.GetVolatilProperty("%proc")
    Exit Sub
  End If
  income = XtxValue("ABB00010")
  If income = "" Then
    ReportError "所得金額", "所得金額が入力されていません"
  ElseIf CLng(income) < 0 Then
    ReportError "所得金額", "所得金額が負の値です: " & FormatNumber(income, 0)
  End If
End Sub

' 点検の途中で止まる手続
Sub RSH0010Broken()
  Dim n
  n = CLng(XtxValue("ABB00010")) / 0
End Sub
