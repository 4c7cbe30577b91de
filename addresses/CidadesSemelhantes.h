#pragma once
#include "addresses/Semelhantes.h"

// The similar cities found before a save (Enderecos::Semelhantes).
class TfrmCidadesSemelhantes : public TfrmSemelhantes {
    Q_OBJECT
public:
    explicit TfrmCidadesSemelhantes(const QList<Enderecos::TCandidato> &candidatos, QWidget *owner = nullptr);
};
