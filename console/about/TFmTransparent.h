#pragma once

#include "TFmBase.h"

class ShadowFrame;

// A borderless form inside a translucent frame window of its own, through
// which the user moves it. The frame is made once the form has been shown.
class TFmTransparent : public TFmBase
{
    Q_OBJECT
public:
    // The message the form posts to itself when shown, to make its frame.
    static constexpr int kCreateShadow = 1025;

    explicit TFmTransparent(QWidget *parent = nullptr);

    ShadowFrame *shadow() const { return m_shadow; }
    void CreateShadow();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ShadowFrame *m_shadow = nullptr;
};
