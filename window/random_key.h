#pragma once

// The key box's "Zufallsschlüssel erzeugen" (Ctrl+R): a key of random digits in the chosen
// number format, as long as the base box's text, from the operating system's generator.

class TForm1;

void AddRandomKeyCommand(TForm1& form);
