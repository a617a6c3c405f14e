1234
machine.qdp
0
True
True
False
False
False
False























0
