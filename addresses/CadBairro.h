#pragma once
#include "addresses/CadNaCidade.h"

// Neighbourhoods (tbgBairro), each in a city picked in the cities' register. The name is checked
// for duplicates and similar names in the same city.
class TfrmCadBairro : public TfrmCadNaCidade {
    Q_OBJECT
public:
    explicit TfrmCadBairro(QWidget *owner = nullptr);

protected:
    Enderecos::TPais Pais() const override;
    TfrmSemelhantes::TEscolha EscolheSemelhante(const QList<Enderecos::TCandidato> &candidatos, int &id) override;
};
