#pragma once

class QPainter;
class TPNGButton;

// Draws an image button into the picture of a composed (layered) form: the
// picture of its current state at its bounds, turned about its centre by its
// Rotate angle, then its caption in the font of its current state, placed
// by its string alignment (and centred vertically when that is centre).
// The painter's coordinates are the form's; the button is its child.
class ImageButtonPainter
{
public:
    static void paint(QPainter &painter, const TPNGButton &button);
};
