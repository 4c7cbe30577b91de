/*
 * Sets up the insurers register: a required name, two phone numbers and a contact. All four are
 * shown in the list, and both the name and the contact can be searched.
 */
#include "fleet/registros/CadSeguradora.h"

using namespace Frota;

TfrmCadSeguradora::TfrmCadSeguradora(QWidget *owner) : TfrmCadRegistroFrota(owner)
{
    // Both phone fields share this mask. The trailing ";_" makes '_' the blank character, and the
    // size 14 matches the 14 characters the mask shows. Because the fields are masked, an
    // untouched phone is sent as an empty string rather than its punctuation.
    const QString fone = QStringLiteral("(999)0000-0000;_");
    TDefinicao d;
    d.tabela = QStringLiteral("frtSeguradora");
    d.chave = QStringLiteral("idSeguradora");
    d.campos = QStringLiteral("idSeguradora, nmSeguradora, dsTelefone1, dsTelefone2, nmContato");
    d.de = QStringLiteral("frtSeguradora (NoLock)");
    d.ordem = QStringLiteral("nmSeguradora");
    d.dados = {{"nmSeguradora", QStringLiteral("Seguradora"), TCampo::Texto, 100, {}, {}, {}, QStringLiteral("Informe o nome da seguradora.")},
               {"dsTelefone1", QStringLiteral("Telefone 1"), TCampo::Texto, 14, fone},
               {"dsTelefone2", QStringLiteral("Telefone 2"), TCampo::Texto, 14, fone},
               {"nmContato", QStringLiteral("Contato"), TCampo::Texto, 100}};
    d.grade = {{"nmSeguradora", QStringLiteral("Seguradora"), 250}, {"dsTelefone1", QStringLiteral("Telefone 1"), 110},
               {"dsTelefone2", QStringLiteral("Telefone 2"), 110}, {"nmContato", QStringLiteral("Contato"), 200}};
    d.localiza = {{QStringLiteral("Nome da Seguradora"), QStringLiteral("nmSeguradora")}, {QStringLiteral("Nome do Contato"), QStringLiteral("nmContato")}};
    Define(QStringLiteral("Cadastro de Seguradora"), CodigoJanela, d);
}
