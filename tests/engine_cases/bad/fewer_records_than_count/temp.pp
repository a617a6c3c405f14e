för få poster i temp.pp: huvudet anger 4, filen har 1
machine.qdp
0
False
False
False
False
False
False























4
-1,-1,0,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"",""
