r = FormatNumber(1234.5, 1) & FormatDateTime(DateSerial(2023, 3, 15), vbLongDate) & DateAdd("m", 1, #1/31/2023#) & Replace("aXb", "x", "-", 1, -1, 1)
