#include "addresses/CadDistrito.h"
#include "addresses/CadCidade.h"
#include "framework/Layout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmCadDistrito::TfrmCadDistrito(QWidget *owner) : TfrmCadEndereco(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Distritos"));
    cmbLocalizaPor->addItem(QStringLiteral("Distrito"), QStringLiteral("D.nmDistrito"));
    cmbLocalizaPor->addItem(QStringLiteral("Cidade"), QStringLiteral("C.nmCidade"));
    SPI.setProcedureName(QStringLiteral("SPItbgDistrito"));
    SPU.setProcedureName(QStringLiteral("SPUtbgDistrito"));
    SPD.setProcedureName(QStringLiteral("SPDtbgDistrito"));
    auto *f = new QFormLayout(tbsDados);
    edtNome = Layout::Edit(f, QStringLiteral("Nome"), "edtNome", 100);
    edtCidade = LinhaPai(f, QStringLiteral("Cidade"), "edtCidade", &btnCidade, "btnCidade");
    edtEstado = LinhaPai(f, QStringLiteral("Estado"), "edtEstado");
    edtUF = LinhaPai(f, QStringLiteral("UF"), "edtUF");
    edtUF->setMaximumWidth(60);
    BotaoPai = btnCidade;
    connect(btnCidade, &QPushButton::clicked, this, [this] { Protegido([this] { btnCidadeClick(); }); });
}

void TfrmCadDistrito::MontaQry(bool PreencherCampos)
{
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("D.idDistrito, D.nmDistrito, D.idCidade, C.nmCidade, E.nmEstado, E.sgEstado, IsNull(D.flHomologado, 0) As flHomologado"),
                   QStringLiteral("tbgDistrito D (NoLock) Inner Join tbgCidade C (NoLock) On C.idCidade = D.idCidade Inner Join tbgEstado E (NoLock) On E.idEstado = C.idEstado"),
                   QStringLiteral("D.idDistrito"), QStringLiteral("C.nmCidade, D.nmDistrito"));
}

void TfrmCadDistrito::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmDistrito"), QStringLiteral("Distrito"), 200, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmCidade"), QStringLiteral("Cidade"), 180, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("sgEstado"), QStringLiteral("UF"), 40, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("flHomologado"), QStringLiteral("Homologado"), 80, dbg, TBooleanColumn);
}

bool TfrmCadDistrito::Valida()
{
    return Obrigatorio(edtNome, QStringLiteral("Informe o nome do distrito.")) && (idCidade > 0 || Recusa(btnCidade, QStringLiteral("Informe a cidade do distrito.")));
}

void TfrmCadDistrito::SetInsert()
{
    SPI.setParam(QStringLiteral("@nmDistrito"), edtNome->text().trimmed());
    SPI.setParam(QStringLiteral("@idCidade"), idCidade);
    SPI.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
}

void TfrmCadDistrito::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idDistrito"), ChaveID);
    SPU.setParam(QStringLiteral("@nmDistrito"), edtNome->text().trimmed());
    SPU.setParam(QStringLiteral("@idCidade"), idCidade);
    SPU.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
}

void TfrmCadDistrito::SetDelete() { SPD.setParam(QStringLiteral("@idDistrito"), ChaveID); }

void TfrmCadDistrito::SetKey() { ChaveID = SPI.param(QStringLiteral("@idDistrito")).toInt(); }

void TfrmCadDistrito::SetFields()
{
    if (QRY->isEmpty()) {
        idCidade = 0;
        return;
    }
    ChaveID = int(QRY->field(QStringLiteral("idDistrito")).asInteger());
    edtNome->setText(QRY->field(QStringLiteral("nmDistrito")).asString());
    idCidade = int(QRY->field(QStringLiteral("idCidade")).asInteger());
    edtCidade->setText(QRY->field(QStringLiteral("nmCidade")).asString());
    edtEstado->setText(QRY->field(QStringLiteral("nmEstado")).asString());
    edtUF->setText(QRY->field(QStringLiteral("sgEstado")).asString());
    HomologadoLido = QRY->field(QStringLiteral("flHomologado")).asBoolean() ? 1 : 0;
}

void TfrmCadDistrito::Foco() { edtNome->setFocus(); }

void TfrmCadDistrito::btnCidadeClick()
{
    if (const int id = Localiza<TfrmCadCidade>(this))
        CarregaCidade(id);
}

void TfrmCadDistrito::CarregaCidade(int id)
{
    TQuery q(QStringLiteral("Select C.nmCidade, E.nmEstado, E.sgEstado From tbgCidade C (NoLock) Inner Join tbgEstado E (NoLock) On E.idEstado = C.idEstado"
                            " Where C.idCidade = :id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    if (q.eof())
        return;
    idCidade = id;
    edtCidade->setText(q.field(QStringLiteral("nmCidade")).asString());
    edtEstado->setText(q.field(QStringLiteral("nmEstado")).asString());
    edtUF->setText(q.field(QStringLiteral("sgEstado")).asString());
}
