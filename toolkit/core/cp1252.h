// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Qt edge of the text model (common/text_model.h): Qt speaks UTF-16, the program's texts
// are code page 1252. These are the only places where the two meet.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

#include "common/text_model.h"

QString FromCp1252(std::string_view text);

// A character that code page 1252 cannot hold becomes "?" (a surrogate pair is one character).
std::string ToCp1252(QStringView text);

// A text from outside as a box holds it: ToCp1252, with every line break made CR LF.
// PastedLength counts its bytes and WritePasted writes exactly as many, so that a long paste is
// converted straight into the box's own memory, with no copy of the whole stream on the side.
std::size_t PastedLength(QStringView text);
void WritePasted(QStringView text, char* out);
std::string ToPastedText(QStringView text);
