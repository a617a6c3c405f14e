för få fält i temp.pp rad 35: 20 fält, en post kräver 35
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
