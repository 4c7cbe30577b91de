#pragma once
#include "addresses/CadNaCidade.h"

// Districts (tbgDistrito), each in a city picked in the cities' register.
class TfrmCadDistrito : public TfrmCadNaCidade {
    Q_OBJECT
public:
    explicit TfrmCadDistrito(QWidget *owner = nullptr);
};
