#pragma once
// Three times 320 Hz for 200 ms and 160 Hz for 425 ms; then off.
void play_error_melody();
// 2500 Hz down in steps of 20 Hz while at least 50 Hz, 2 ms each; then off.
void play_falling_sweep();
