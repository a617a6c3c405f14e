inget heltal i temp.pp rad 34, fält 3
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
