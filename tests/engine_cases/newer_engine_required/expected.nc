X7
