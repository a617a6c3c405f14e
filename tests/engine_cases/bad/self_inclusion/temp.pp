inkluderingar nästlade djupare än 32 nivåer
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
