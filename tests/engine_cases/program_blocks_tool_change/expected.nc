% 
O1234 
G90 G17 
T1 M6 
M3 M8 
G1 X1 Y1 
X2 
M5 
T2 M6 
X3 
M30 
% 
