/*
 * Builds the service-places register from the generic fleet register, then adds a field its
 * definition cannot describe: a read-only address line, filled by picking a street through another
 * registered window. The chosen street id lives in idLogradouro, which several steps share.
 * tbtIncluiClick resets it, btnEnderecoClick and SetFields set it, and SetInsert/SetUpdate send it
 * as @idLogradouro after the base class has filled the other parameters. The toolbar buttons get
 * their own permission tags, taken as offsets of the window code.
 */
#include "fleet/registros/CadLocalServico.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "app/RegistroJanelas.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Frota;

TfrmCadLocalServico::TfrmCadLocalServico(QWidget *owner) : TfrmCadRegistroFrota(owner)
{
    TDefinicao d;
    d.tabela = QStringLiteral("estlocalServico");
    d.chave = QStringLiteral("idLocalServico");
    d.campos = QStringLiteral("idLocalServico, nmLocal, idLogradouro, nnEndereco, dsComplemento, dsContato, cdTelefone, cdEmail");
    d.de = QStringLiteral("estLocalServico (NoLock)");
    d.ordem = QStringLiteral("nmLocal");
    // idLogradouro is selected in campos but is not listed in dados, so the base class builds no
    // widget for it; this class reads it and sends it itself.
    d.dados = {{"nmLocal", QStringLiteral("Local"), TCampo::Texto, 100, {}, {}, {}, QStringLiteral("Informe o nome do local.")},
               {"nnEndereco", QStringLiteral("Número"), TCampo::Texto, 20},
               {"dsComplemento", QStringLiteral("Complemento"), TCampo::Texto, 100},
               {"dsContato", QStringLiteral("Contato"), TCampo::Texto, 100},
               {"cdTelefone", QStringLiteral("Telefone"), TCampo::Texto, 20},
               {"cdEmail", QStringLiteral("E-mail"), TCampo::Texto, 100}};
    d.grade = {{"nmLocal", QStringLiteral("Local"), 250}, {"dsContato", QStringLiteral("Contato"), 180}, {"cdTelefone", QStringLiteral("Telefone"), 120}};
    d.localiza = {{QStringLiteral("Local"), QStringLiteral("nmLocal")}, {QStringLiteral("Contato"), QStringLiteral("dsContato")}};
    Define(QStringLiteral("Cadastro de Locais de Serviço e Peças"), CodigoJanela, d);
    // The button codes are offsets of CodigoJanela: 102070000 gives Inclui 102070001, Altera
    // 102070002 and Exclui 102070005.
    Permissoes::setTag(tbtInclui, CodigoJanela + 1);
    Permissoes::setTag(tbtAltera, CodigoJanela + 2);
    Permissoes::setTag(tbtExclui, CodigoJanela + 5);

    auto *linha = new QWidget(tbsDados);
    auto *h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    edtEndereco = new QLineEdit(linha);
    edtEndereco->setObjectName(QStringLiteral("edtEndereco"));
    edtEndereco->setReadOnly(true);
    btnEndereco = new QPushButton(QStringLiteral("..."), linha);
    btnEndereco->setObjectName(QStringLiteral("btnEndereco"));
    h->addWidget(edtEndereco, 1);
    h->addWidget(btnEndereco);
    // Row 1 puts the address just below Local, which Define added as row 0 because it is the first
    // entry of dados.
    Formulario()->insertRow(1, QStringLiteral("Endereço"), linha);
    connect(btnEndereco, &QPushButton::clicked, this, &TfrmCadLocalServico::btnEnderecoClick);
}

QString TfrmCadLocalServico::DescreveEndereco(int id)
{
    // An id of zero or less gives empty text without running the query.
    if (id <= 0)
        return {};
    TQuery q(QStringLiteral("Select L.nmLogradouro, B.nmBairro, C.nmCidade, E.sgEstado From tbgLogradouro L (NoLock)"
                            " Inner Join tbgBairro B (NoLock) On B.idBairro = L.idBairro Inner Join tbgCidade C (NoLock) On C.idCidade = B.idCidade"
                            " Inner Join tbgEstado E (NoLock) On E.idEstado = C.idEstado Where L.idLogradouro = :id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    // A street id with no match through all four inner joins also gives empty text.
    if (q.eof())
        return {};
    // For example, street "Rua A", district "Centro", city "Lins" and state "SP" give "Rua A -
    // Centro - Lins/SP".
    return QStringLiteral("%1 - %2 - %3/%4")
        .arg(q.field(QStringLiteral("nmLogradouro")).asString().trimmed(), q.field(QStringLiteral("nmBairro")).asString().trimmed(),
             q.field(QStringLiteral("nmCidade")).asString().trimmed(), q.field(QStringLiteral("sgEstado")).asString().trimmed());
}

void TfrmCadLocalServico::btnEnderecoClick()
{
    const QVariant v = RegistroJanelas::chama(QStringLiteral("TfrmCadLogradouro"), {{QStringLiteral("parent"), QVariant::fromValue<QWidget *>(this)}});
    // A cancelled pick or a non-positive id leaves the current street and its text unchanged.
    if (!v.isValid() || v.toInt() <= 0)
        return;
    idLogradouro = v.toInt();
    edtEndereco->setText(DescreveEndereco(idLogradouro));
}

void TfrmCadLocalServico::tbtIncluiClick()
{
    // The id is reset before the base insert starts, so a new record never carries over the street
    // of the record shown before.
    idLogradouro = 0;
    TfrmCadRegistroFrota::tbtIncluiClick();
    edtEndereco->clear();
}

void TfrmCadLocalServico::SetInsert()
{
    TfrmCadRegistroFrota::SetInsert();
    // Zero means no street, so it is sent as NULL instead of 0.
    SPI.setParam(QStringLiteral("@idLogradouro"), idLogradouro > 0 ? QVariant(idLogradouro) : VarNull());
}

void TfrmCadLocalServico::SetUpdate()
{
    TfrmCadRegistroFrota::SetUpdate();
    SPU.setParam(QStringLiteral("@idLogradouro"), idLogradouro > 0 ? QVariant(idLogradouro) : VarNull());
}

void TfrmCadLocalServico::SetFields()
{
    TfrmCadRegistroFrota::SetFields();
    // When nothing is loaded, the previous street id and text stay as they are.
    if (QRY->isEmpty())
        return;
    idLogradouro = int(QRY->field(QStringLiteral("idLogradouro")).asInteger());
    edtEndereco->setText(DescreveEndereco(idLogradouro));
}
