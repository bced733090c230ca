#pragma once

// The key box's key pad commands. "Schlüssel aus Block nehmen…" gives the sender the key for the
// base box from the first unused sheets of a pad and shows the indicator to put in front of the
// cipher; "Schlüssel zur Chiffre aus Block nehmen…" reads the indicator in front of the cipher in
// the base box, takes it out and gives the receiver that sheet's key. The sheets are marked used
// in the pad, durably, before the key appears; anything that fails leaves the boxes and the pad
// as they were. Pads hold decimal digits: both refuse the other number formats.

class TForm1;

void AddPadCommands(TForm1& form);
