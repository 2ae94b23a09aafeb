BA
** Example bar L4X3X1/4, 6.1 m: the four angles A201 of job EX1, on a machine
** named ANGLE9 that a new database does not know (choose PUNCH1 for it)
  L4-1
  1
  ANGLE9
  A36
  1
  L4X3X1/4
  L
  6100
  101.6
  76.2
  6.35
  6.35
  0
  12.6
  -
  -
  -
  -
  3.175

  v;100;200;0
PI
  1;A;EX1;D101;G1;A201;4
