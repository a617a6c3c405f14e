för kort jobbfil: huvudet kräver 33 rader, temp.pp har 3
machine.qdp
0
