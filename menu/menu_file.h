// The loader of the menu definition file PAINT_MN.DAT: items, menus, strings
// and colours, read once at start-up into the menu tables.
#pragma once

// Fills the tables, the palette and the interface colours, uploads the
// palette and takes the save buffers. False when the file cannot be opened:
// the message is printed, the save buffers are released again, and the
// program is to end (exit status 0).
bool load_menu_file();
