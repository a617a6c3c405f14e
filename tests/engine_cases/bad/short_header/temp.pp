temp.pp has 3 lines
machine.qdp
0
