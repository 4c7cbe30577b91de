#pragma once
#include "addresses/Semelhantes.h"

// The similar neighbourhoods found before a save (Enderecos::Semelhantes).
class TfrmBairrosSemelhantes : public TfrmSemelhantes {
    Q_OBJECT
public:
    explicit TfrmBairrosSemelhantes(const QList<Enderecos::TCandidato> &candidatos, QWidget *owner = nullptr);
};
