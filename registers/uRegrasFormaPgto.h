#pragma once
// The save checks of a payment form, in the order the register runs them, apart
// from any widget: card control (fee, days, bank account), the fiscal kind, the
// integration kind, the acquirer tax number of integrated card payments and,
// after the common required-field check, the account of store credit.

#include <QString>
#include <QVariant>
#include <optional>

enum class CampoFormaPgto { TaxaCartao, PrazoCartao, ContaCorrente, TipoFiscal, TipoIntegracao,
                            CNPJ, Conta };

struct TDadosFormaPgto {
  int sfi_codigo = 0;
  bool utiliza_controle_cartao = false;
  QVariant taxa_cartao;
  QVariant prazo_cartao;
  QVariant id_contacorrente;
  bool emite_fiscal = false;
  int tipo_fiscal = 0;
  int tipo_integracao = 0;
  QString cnpjcred;
  bool b_fiado = false;
  QVariant id_conta;
};

struct TRecusaFormaPgto {
  QString mensagem;
  CampoFormaPgto campo;
};

// Credit and debit cards ("Cartao de Crédito", "Cartao de Débito").
bool FormaCartao(int sfi_codigo);

// Steps before the post; a kind other than a card empties cnpjcred on the way.
std::optional<TRecusaFormaPgto> VerificaSalvarFormaPgto(TDadosFormaPgto& d);
// Store credit needs its account.
std::optional<TRecusaFormaPgto> VerificaFiadoFormaPgto(const TDadosFormaPgto& d);

// The description of the company's active account, or nothing.
std::optional<QString> DescricaoConta(int id_conta, int id_empresa);
// "banco  - agencia  - conta" of the company's active bank account, or nothing.
std::optional<QString> DescricaoContaCorrente(int id_contacorrente, int id_empresa);
