/*
 * The district register: the city-child register with its own label and title.
 */
#include "addresses/CadDistrito.h"

TfrmCadDistrito::TfrmCadDistrito(QWidget *owner) : TfrmCadNaCidade(QStringLiteral("Distrito"), QStringLiteral("Cadastro de Distritos"), owner) {}
