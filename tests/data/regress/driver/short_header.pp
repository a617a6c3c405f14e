1234
machine.qdp
0
