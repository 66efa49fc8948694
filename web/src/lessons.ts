// SPDX-License-Identifier: GPL-3.0-or-later
// The example lessons that the empty page offers.

import type { Lesson } from './link';

export interface Example extends Lesson {
  title: string;
  summary: string;
}

export const EXAMPLES: readonly Example[] = [
  {
    title: 'Admission and waiting',
    summary: 'Edition 2: B waits for the disk that A holds; C outranks A by memory; the clock rotates C and D.',
    edition: 2,
    script: `# B of a higher priority waits for A's DISK0 and takes nothing; C of A's
# priority and less memory takes the processor from A. With the clock
# running, each tick runs the pass, then the rotation.
name A
priority 4
memory 300
device 1 DISK0
file 1 a
ok
name B
priority 9
memory 10
ok
name C
priority 4
memory 100
device 1 blank
ok
name D
ok
runos
tick
tick
tick
`,
  },
  {
    title: 'Takeover',
    summary: 'Edition 3: B outranks the running A and takes its DISK0; A waits until B ends.',
    edition: 3,
    script: `# B outranks the running A and takes its DISK0; A goes back to the away
# list and waits until B ends.
name A
device 1 DISK0
file 1 a.dat
ok
name B
priority 5
ok
runos
tick
endproc
tick
`,
  },
  {
    title: 'Input and output',
    summary: 'Edition 4: each quantum costs the running process an input/output operation; the last one releases the disk.',
    edition: 4,
    script: `# B outranks the running A and takes DISK0, which costs A one input/output
# operation. Each tick costs the running B one more; when its count reaches
# 0 it releases DISK0, and A takes the disk in the same tick.
name A
priority 3
memory 100
io 2
device 1 DISK0
file 1 a.dat
ok
name B
priority 5
file 1 b.dat
ok
runos
tick
tick
endproc
tick
`,
  },
];
