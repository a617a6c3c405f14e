block LF: its expansion builds more than 1048576 bytes of NC text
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
