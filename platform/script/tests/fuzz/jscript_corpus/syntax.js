var = ;
"unterminated