line 35: 20 items, a record needs 35
machine.qdp
0
False
False
False
False
False
False























2
-1,-1,0,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"",""
-1,-1,0,1,2,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0
