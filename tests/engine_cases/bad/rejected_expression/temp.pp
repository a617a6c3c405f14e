')' saknas på position 5 i tilldelningen: X=X*(2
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
