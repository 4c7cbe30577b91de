#pragma once
#include "addresses/Semelhantes.h"

// The similar streets found before a save (Enderecos::Semelhantes).
class TfrmLogradourosSemelhantes : public TfrmSemelhantes {
    Q_OBJECT
public:
    explicit TfrmLogradourosSemelhantes(const QList<Enderecos::TCandidato> &candidatos, QWidget *owner = nullptr);
};
