/*
 * Passes the parent on to TFmBase and sets up nothing else.
 */
#include "TFmSkinBase.h"

TFmSkinBase::TFmSkinBase(QWidget *parent)
    : TFmBase(parent)
{
}
