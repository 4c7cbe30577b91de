#include "addresses/CadBairro.h"
#include "addresses/CadCidade.h"
#include "addresses/BairrosSemelhantes.h"
#include "framework/Layout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmCadBairro::TfrmCadBairro(QWidget *owner) : TfrmCadEndereco(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Bairros"));
    cmbLocalizaPor->addItem(QStringLiteral("Bairro"), QStringLiteral("B.nmBairro"));
    cmbLocalizaPor->addItem(QStringLiteral("Cidade"), QStringLiteral("C.nmCidade"));
    SPI.setProcedureName(QStringLiteral("SPItbgBairro"));
    SPU.setProcedureName(QStringLiteral("SPUtbgBairro"));
    SPD.setProcedureName(QStringLiteral("SPDtbgBairro"));
    auto *f = new QFormLayout(tbsDados);
    edtNome = Layout::Edit(f, QStringLiteral("Nome"), "edtNome", 100);
    edtCidade = LinhaPai(f, QStringLiteral("Cidade"), "edtCidade", &btnCidade, "btnCidade");
    edtEstado = LinhaPai(f, QStringLiteral("Estado"), "edtEstado");
    edtUF = LinhaPai(f, QStringLiteral("UF"), "edtUF");
    edtUF->setMaximumWidth(60);
    BotaoPai = btnCidade;
    connect(btnCidade, &QPushButton::clicked, this, [this] { Protegido([this] { btnCidadeClick(); }); });
    NotaPai = Nota(f, QStringLiteral("(Ao alterar o bairro não é permitido mudar de cidade)"));
    ConfereNome = true;
    TipoNome = Enderecos::TTipoNome::Bairro;
    NomeConferido = edtNome;
}

void TfrmCadBairro::MontaQry(bool PreencherCampos)
{
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("B.idBairro, B.nmBairro, B.idCidade, C.nmCidade, E.nmEstado, E.sgEstado, IsNull(B.flHomologado, 0) As flHomologado"),
                   QStringLiteral("tbgBairro B (NoLock) Inner Join tbgCidade C (NoLock) On C.idCidade = B.idCidade Inner Join tbgEstado E (NoLock) On E.idEstado = C.idEstado"),
                   QStringLiteral("B.idBairro"), QStringLiteral("C.nmCidade, B.nmBairro"));
}

void TfrmCadBairro::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmBairro"), QStringLiteral("Bairro"), 200, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmCidade"), QStringLiteral("Cidade"), 180, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("sgEstado"), QStringLiteral("UF"), 40, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("flHomologado"), QStringLiteral("Homologado"), 80, dbg, TBooleanColumn);
}

bool TfrmCadBairro::Valida()
{
    return Obrigatorio(edtNome, QStringLiteral("Informe o nome do bairro.")) && (idCidade > 0 || Recusa(btnCidade, QStringLiteral("Informe a cidade do bairro.")));
}

void TfrmCadBairro::SetInsert()
{
    SPI.setParam(QStringLiteral("@nmBairro"), edtNome->text().trimmed());
    SPI.setParam(QStringLiteral("@idCidade"), idCidade);
    SPI.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
}

void TfrmCadBairro::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idBairro"), ChaveID);
    SPU.setParam(QStringLiteral("@nmBairro"), edtNome->text().trimmed());
    SPU.setParam(QStringLiteral("@idCidade"), idCidade);
    SPU.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
}

void TfrmCadBairro::SetDelete() { SPD.setParam(QStringLiteral("@idBairro"), ChaveID); }

void TfrmCadBairro::SetKey() { ChaveID = SPI.param(QStringLiteral("@idBairro")).toInt(); }

void TfrmCadBairro::SetFields()
{
    if (QRY->isEmpty()) {
        idCidade = 0;
        return;
    }
    ChaveID = int(QRY->field(QStringLiteral("idBairro")).asInteger());
    edtNome->setText(QRY->field(QStringLiteral("nmBairro")).asString());
    idCidade = int(QRY->field(QStringLiteral("idCidade")).asInteger());
    edtCidade->setText(QRY->field(QStringLiteral("nmCidade")).asString());
    edtEstado->setText(QRY->field(QStringLiteral("nmEstado")).asString());
    edtUF->setText(QRY->field(QStringLiteral("sgEstado")).asString());
    HomologadoLido = QRY->field(QStringLiteral("flHomologado")).asBoolean() ? 1 : 0;
}

void TfrmCadBairro::Foco() { edtNome->setFocus(); }

void TfrmCadBairro::btnCidadeClick()
{
    if (const int id = Localiza<TfrmCadCidade>(this))
        CarregaCidade(id);
}

void TfrmCadBairro::CarregaCidade(int id)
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

Enderecos::TPais TfrmCadBairro::Pais() const { return {edtCidade->text(), edtEstado->text(), edtUF->text()}; }

TfrmSemelhantes::TEscolha TfrmCadBairro::EscolheSemelhante(const QList<Enderecos::TCandidato> &candidatos, int &id)
{
    return Pergunta<TfrmBairrosSemelhantes>(candidatos, id);
}
