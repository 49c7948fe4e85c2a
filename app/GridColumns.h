#pragma once
// Column widths that fit what a grid shows.
class TAdvGrid;

// Widens every column narrower than its heading (the fixed rows) or than its short data
// (dates, numbers, type names: texts of up to 20 characters), taking the room from column
// giveCol, which holds free text (names, notes) that may be cut with its hint. giveCol never
// becomes narrower than its own heading. A giveCol of -1 takes no room from any column.
// Of a grid fed by a row source, the rows measured are the first screenful and those
// already written: rows further down may be cut and then show their whole text as hint.
void FitColumnsToText(TAdvGrid *grid, int giveCol);
