#include "uCampoDados.h"

#include <QDateTime>

#include "uFormatoBR.h"

namespace {

// Decimals and thousands of a numeric format such as "#,##0.00" or "0.000".
void FormatoNumericoCampo(const QString& formato, int* casas, bool* milhar) {
  const qsizetype ponto = formato.indexOf(u'.');
  *casas = 0;
  if (ponto >= 0)
    for (qsizetype i = ponto + 1; i < formato.size() && (formato[i] == u'0' || formato[i] == u'#'); ++i) ++*casas;
  *milhar = formato.left(ponto < 0 ? formato.size() : ponto).contains(u',');
}

}  // namespace

TCampo::TCampo(const QString& fieldName, Tipo dataType, QObject* owner)
    : QObject(owner), FieldName(fieldName), DataType(dataType), DisplayLabel(fieldName) {
  setObjectName(fieldName);
}

QString TCampo::DisplayText(const QVariant& valor) const {
  if (!valor.isValid() || valor.isNull()) return QString();
  const TFormatoBR& br = FormatoBR();
  switch (DataType) {
    case Tipo::Real:
    case Tipo::Inteiro: {
      if (DisplayFormat.isEmpty())
        return DataType == Tipo::Inteiro ? QString::number(valor.toLongLong()) : br.FormataNumero(valor.toDouble(), 2, false);
      int casas = 0;
      bool milhar = false;
      FormatoNumericoCampo(DisplayFormat, &casas, &milhar);
      return br.FormataNumero(valor.toDouble(), casas, milhar);
    }
    case Tipo::DataHora: {
      const QDateTime d = valor.toDateTime();
      if (DisplayFormat.isEmpty()) return br.FormataDataHora(d);
      TFormatoBR f;
      f.DefineFormatoDataCurta(DisplayFormat);
      return d.toString(f.FormatoDataHora);
    }
    case Tipo::Logico:
      return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Tipo::Texto:
      break;
  }
  return valor.toString();
}

const TColunaImagemSituacao::Item* TColunaImagemSituacao::ItemDoValor(const QVariant& valor) const {
  if (!valor.isValid() || valor.isNull()) return nullptr;
  for (const Item& i : Items) {
    if (i.Valor.metaType() == valor.metaType() ? i.Valor == valor : i.Valor.toString() == valor.toString())
      return &i;
  }
  return nullptr;
}

void TColunaImagemSituacao::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const Item* item = ItemDoValor(index.data(Qt::EditRole));
  if (!item) return;
  option->text = MostraDescricao ? item->Descricao : QString();
  if (item->ImageIndex >= 0 && item->ImageIndex < Images.size()) {
    option->icon = Images[item->ImageIndex];
    option->features |= QStyleOptionViewItem::HasDecoration;
  }
}
