#pragma once
// The small pictures of the tickler, activity and deadline grids, drawn once.
#include <QIcon>
#include <QList>
#include <QPixmap>

// 0 an empty check box, 1 a check box holding a purple dot, 2 a check box holding a blue
// tick, 3 a green dot, 4 a yellow dot, 5 a red dot, 6 a gift (birthdays and anniversaries).
enum TickleImage {
    ImgOpen = 0,
    ImgInProgress = 1,
    ImgDone = 2,
    ImgOnTime = 3,
    ImgLate = 4,
    ImgVeryLate = 5,
    ImgGift = 6
};
const QList<QIcon> &TickleImages();
// The paperclip of the account notes grid, 18 by 18 pixels on a transparent ground.
const QPixmap &PaperclipImage();
