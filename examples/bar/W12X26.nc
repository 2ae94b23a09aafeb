BA
** Example bar W12X26, 12.2 m, on the band saw SAW1: the two beams B101 of job EX1
  W12-1
  1
  SAW1
  A992
  1
  W12X26
  I
  12200
  310
  165
  9.7
  5.8
  8.9
  38.7
  -
  -
  -
  -
  3.175

  v;100;200;0
PI
  1;A;EX1;D101;G1;B101;2
