line 3 (plane code)
machine.qdp
x
False
False
False
False
False
False























1
-1,-1,0,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"",""
