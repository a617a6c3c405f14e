1234
machine.qdp
0
True
False
False
True
False
False























1
-1,-1,0,1,10,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"","P1"
