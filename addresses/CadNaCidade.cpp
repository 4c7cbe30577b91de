/*
 * Implements a register form for rows tied to a city, with the table, its columns and its
 * procedures all named from the entidade word. m_alias, the first letter of that word, prefixes
 * the table in every query. The constructor sets up the look-up choices, the procedure names and
 * the data tab. MontaQry joins city and state for the grid, and SetFields loads one row into the
 * edits. The save methods pass the name, idCidade and the homologation flag to the procedures. A
 * city reaches idCidade only through SetFields or through CarregaCidade, after a pick in the
 * cities' look-up.
 */
#include "addresses/CadNaCidade.h"
#include "addresses/CadCidade.h"
#include "framework/Layout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmCadNaCidade::TfrmCadNaCidade(const QString &entidade, const QString &titulo, QWidget *owner)
    : TfrmCadEndereco(owner), m_entidade(entidade), m_alias(entidade.left(1))
{
    setWindowTitle(titulo);
    // The choice's data is the qualified name column; for "Bairro" it is "B.nmBairro".
    cmbLocalizaPor->addItem(entidade, m_alias + u'.' + coluna("nm"));
    cmbLocalizaPor->addItem(QStringLiteral("Cidade"), QStringLiteral("C.nmCidade"));
    // For "Bairro" the names become SPItbgBairro, SPUtbgBairro and SPDtbgBairro.
    SPI.setProcedureName(QStringLiteral("SPItbg") + entidade);
    SPU.setProcedureName(QStringLiteral("SPUtbg") + entidade);
    SPD.setProcedureName(QStringLiteral("SPDtbg") + entidade);
    FormDados = new QFormLayout(tbsDados);
    edtNome = Layout::Edit(FormDados, QStringLiteral("Nome"), "edtNome", 100);
    edtCidade = LinhaPai(FormDados, QStringLiteral("Cidade"), "edtCidade", &btnCidade, "btnCidade");
    edtEstado = LinhaPai(FormDados, QStringLiteral("Estado"), "edtEstado");
    edtUF = LinhaPai(FormDados, QStringLiteral("UF"), "edtUF");
    edtUF->setMaximumWidth(60);
    BotaoPai = btnCidade;
    connect(btnCidade, &QPushButton::clicked, this, [this] { Protegido([this] { btnCidadeClick(); }); });
}

// Prefix plus entidade: coluna("nm") with "Bairro" gives "nmBairro", and coluna("tbg") gives
// "tbgBairro".
QString TfrmCadNaCidade::coluna(const char *prefixo) const { return QLatin1String(prefixo) + m_entidade; }

void TfrmCadNaCidade::MontaQry(bool PreencherCampos)
{
    const QString &a = m_alias;
    // For "Bairro" the source reads "tbgBairro B (NoLock) Inner Join tbgCidade C ...", with key
    // "B.idBairro" and order "C.nmCidade, B.nmBairro". A null flHomologado comes back as 0.
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("%1.%2, %1.%3, %1.idCidade, C.nmCidade, E.nmEstado, E.sgEstado, IsNull(%1.flHomologado, 0) As flHomologado")
                       .arg(a, coluna("id"), coluna("nm")),
                   QStringLiteral("%1 %2 (NoLock) Inner Join tbgCidade C (NoLock) On C.idCidade = %2.idCidade"
                                  " Inner Join tbgEstado E (NoLock) On E.idEstado = C.idEstado")
                       .arg(coluna("tbg"), a),
                   a + u'.' + coluna("id"), QStringLiteral("C.nmCidade, ") + a + u'.' + coluna("nm"));
}

void TfrmCadNaCidade::SetVisible()
{
    AdicionaColuna(coluna("nm"), m_entidade, 200, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmCidade"), QStringLiteral("Cidade"), 180, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("sgEstado"), QStringLiteral("UF"), 40, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("flHomologado"), QStringLiteral("Homologado"), 80, dbg, TBooleanColumn);
}

bool TfrmCadNaCidade::Valida()
{
    const QString palavra = m_entidade.toLower();
    // The name is checked first, and the city only when the name passes. idCidade > 0 means a city
    // was loaded; otherwise the refusal is raised through Recusa on btnCidade.
    return Obrigatorio(edtNome, QStringLiteral("Informe o nome do %1.").arg(palavra))
        && (idCidade > 0 || Recusa(btnCidade, QStringLiteral("Informe a cidade do %1.").arg(palavra)));
}

void TfrmCadNaCidade::SetInsert()
{
    SPI.setParam(u'@' + coluna("nm"), edtNome->text().trimmed());
    SPI.setParam(QStringLiteral("@idCidade"), idCidade);
    SPI.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
}

void TfrmCadNaCidade::SetUpdate()
{
    SPU.setParam(u'@' + coluna("id"), ChaveID);
    SPU.setParam(u'@' + coluna("nm"), edtNome->text().trimmed());
    SPU.setParam(QStringLiteral("@idCidade"), idCidade);
    SPU.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
}

void TfrmCadNaCidade::SetDelete() { SPD.setParam(u'@' + coluna("id"), ChaveID); }

// After an insert, the new key is read back from the insert procedure's @id<Entidade> parameter.
void TfrmCadNaCidade::SetKey() { ChaveID = SPI.param(u'@' + coluna("id")).toInt(); }

void TfrmCadNaCidade::SetFields()
{
    // With no row, idCidade is cleared so that Valida refuses a save until a city is chosen. The
    // edits keep their texts.
    if (QRY->isEmpty()) {
        idCidade = 0;
        return;
    }
    ChaveID = int(QRY->field(coluna("id")).asInteger());
    edtNome->setText(QRY->field(coluna("nm")).asString());
    idCidade = int(QRY->field(QStringLiteral("idCidade")).asInteger());
    edtCidade->setText(QRY->field(QStringLiteral("nmCidade")).asString());
    edtEstado->setText(QRY->field(QStringLiteral("nmEstado")).asString());
    edtUF->setText(QRY->field(QStringLiteral("sgEstado")).asString());
    // Stored as 1 or 0.
    HomologadoLido = QRY->field(QStringLiteral("flHomologado")).asBoolean() ? 1 : 0;
}

void TfrmCadNaCidade::Foco() { edtNome->setFocus(); }

void TfrmCadNaCidade::btnCidadeClick()
{
    // A zero key from the look-up leaves the current city untouched.
    if (const int id = Localiza<TfrmCadCidade>(this))
        CarregaCidade(id);
}

void TfrmCadNaCidade::CarregaCidade(int id)
{
    TQuery q(QStringLiteral("Select C.nmCidade, E.nmEstado, E.sgEstado From tbgCidade C (NoLock) Inner Join tbgEstado E (NoLock) On E.idEstado = C.idEstado"
                            " Where C.idCidade = :id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    // An id with no city row changes neither idCidade nor the city, state and UF texts.
    if (q.eof())
        return;
    idCidade = id;
    edtCidade->setText(q.field(QStringLiteral("nmCidade")).asString());
    edtEstado->setText(q.field(QStringLiteral("nmEstado")).asString());
    edtUF->setText(q.field(QStringLiteral("sgEstado")).asString());
}
