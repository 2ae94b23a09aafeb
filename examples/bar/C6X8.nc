BA
** Example bar C6X8.2, 2.5 m, on the cold saw SAW2: the channel C301, listed
** under the detailing system's order 4711 (it is stored under job EX1, group G2)
  C6-1
  1
  SAW2
  A36
  1
  C6X8.2
  U
  2500
  152.4
  48.8
  8.7
  5.1
  0
  12.2
  -
  -
  -
  -
  3.175

  v;100;200;0
PI
  1;A;4711;D102;G2;C301;1
