[FORMATDEFS] 1: trailing blanks 2000000000 is more than 255
machine.qdp
0
False
False
False
False
False
False























1
-1,-1,0,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"",""
