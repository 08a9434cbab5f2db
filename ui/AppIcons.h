#pragma once

// The program's two icons, drawn as pixel art compiled into the program (no
// file is read at run time). Both are 32 x 32 indexed images with a
// transparent colour.

#include <QImage>

// The main window's icon: two blue beamed notes on a yellow display in an
// orange-red frame, a loudspeaker mark bottom left, a rising bar graph bottom
// right. 256-colour table (Format_Indexed8).
//   WindowIconImage().size() == QSize(32, 32)
QImage WindowIconImage();

// The application's task bar icon: a grey slide fader between two yellow horn
// loudspeakers, the white monogram "LC" bottom right. 16-colour table
// (Format_Indexed8 with 16 entries); the desktop icons are scaled from it with
// nearest-neighbour sampling.
//   TaskbarIconImage().colorCount() == 16
QImage TaskbarIconImage();
