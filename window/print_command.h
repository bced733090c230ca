#pragma once

// "Drucken…" (Ctrl+P) in each of the three boxes: the box's text on paper or in a PDF file,
// headed by the caption of the frame around it.

class TForm1;

void AddPrintCommands(TForm1& form);
