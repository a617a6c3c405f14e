line 34, item 3
machine.qdp
0
False
False
False
False
False
False























1
-1,-1,0,L,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"",""
