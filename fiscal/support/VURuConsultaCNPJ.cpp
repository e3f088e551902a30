/*
 * Fetches the captcha image, posts a CNPJ query and turns the HTML reply into the object's public
 * fields. A reply is first searched for known error phrases, then stripped of its tags into a list
 * of non-blank lines in which each value follows its label. Reading a label removes it from that
 * list, so the reads in Consulta depend on their order and share the list as their state. The
 * municipality found this way can then be matched against the IBGE table.
 */
#include "VURuConsultaCNPJ.h"

#include <istream>
#include <ostream>

#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuValidador.h"

namespace {

const char* const kCaminhoCaptcha = "/Servicos/cnpjreva/captcha/gerarCaptcha.asp";
const char* const kCaminhoValida = "/Servicos/cnpjreva/valida.asp";
const char* const kCaminhoSolicitacao = "/Servicos/cnpjreva/Cnpjreva_Solicitacao_CS.asp";
const char* const kRotuloCNAE2 = "CÓDIGO E DESCRIÇÃO DAS ATIVIDADES ECONÔMICAS SECUNDÁRIAS";

// The value of a label: the line after the first line equal to it (trimmed),
// "&nbsp;" made a blank; the label line is taken out so a later label of the
// same text finds the next one.
std::string LerCampo(TStringList& Linhas, const std::string& Rotulo) {
  for (int i = 0; i < Linhas.Count(); ++i) {
    // The whole line must match, so "NÚMERO" does not stop at "NÚMERO DE INSCRIÇÃO", nor "SITUAÇÃO
    // CADASTRAL" at "DATA DA SITUAÇÃO CADASTRAL".
    if (Trim(Linhas[i]) != Rotulo) continue;
    std::string v;
    if (i + 1 < Linhas.Count()) {
      v = Trim(Linhas[i + 1]);
      std::size_t p;
      while ((p = v.find("&nbsp;")) != std::string::npos) v.replace(p, 6, " ");
    }
    // Only the label goes; its value stays in the list and can serve as the label of the line
    // after it. Consulta relies on this for EmpresaTipo and the secondary activities.
    Linhas.Delete(i);
    return v;
  }
  return std::string();
}

// A secondary activity line begins with its CNAE code, "dd.dd-d-dd".
bool LinhaCNAE(const std::string& s) {
  static const char* const modelo = "99.99-9-99";
  if (s.size() < 10) return false;
  for (int i = 0; i < 10; ++i) {
    const char c = s[static_cast<std::size_t>(i)];
    // A '9' in the model stands for any digit, while dots and hyphens must match themselves:
    // "47.11-3-02" passes, but "206-2 - Soc" fails at its third character, '6' against '.'.
    if (modelo[i] == '9' ? !(c >= '0' && c <= '9') : c != modelo[i]) return false;
  }
  return true;
}

std::string SemAsteriscosIniciais(const std::string& s) {
  // Text made up of asterisks alone becomes empty, which later skips the IBGE search.
  const std::size_t p = s.find_first_not_of('*');
  return p == std::string::npos ? std::string() : s.substr(p);
}

std::string Host(const std::string& URL) {
  // Without a scheme the host is taken from the start of the text; a port, if present, stays part
  // of it.
  std::size_t a = URL.find("://");
  a = a == std::string::npos ? 0 : a + 3;
  const std::size_t b = URL.find_first_of("/?#", a);
  return URL.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

std::string Compactar(const std::string& s) { return CompactarEspacos(Trim(s)); }

// Accents go first, so that "São" becomes "Sao" and then "SAO"; both sides of a comparison must be
// folded this way.
std::string Dobrada(const std::string& s) { return UpperCase(RemoverAcentos(s)); }

}  // namespace

TVURuConsultaCNPJ::TVURuConsultaCNPJ(TComponent* AOwner)
    : TVURuHTTP(AOwner), fIBGE(std::make_unique<TVURuIBGE>()) {
  fIBGE->SetIgnorarCaixaEAcentos(true);
}

TVURuConsultaCNPJ::~TVURuConsultaCNPJ() = default;

// Resets the query results only; URLBase, PesquisarIBGE and the IBGE object keep their settings.
void TVURuConsultaCNPJ::Clear() {
  CNPJ.clear();
  EmpresaTipo.clear();
  Abertura = 0;
  RazaoSocial.clear();
  Fantasia.clear();
  Porte.clear();
  CNAE1.clear();
  CNAE2.Clear();
  Endereco.clear();
  Numero.clear();
  Complemento.clear();
  CEP.clear();
  Bairro.clear();
  Cidade.clear();
  UF.clear();
  Situacao.clear();
  DataSituacao = 0;
  MotivoSituacaoCad.clear();
  NaturezaJuridica.clear();
  EndEletronico.clear();
  Telefone.clear();
  EFR.clear();
  IBGE_Municipio.clear();
}

void TVURuConsultaCNPJ::Captcha(std::iostream& Stream) {
  try {
    HTTPGet(URLBase + kCaminhoCaptcha);
    // With any other status nothing is written and nothing is raised, so the caller's stream stays
    // as it was.
    if (HTTPSend().ResultCode == 200) {
      const AnsiString& img = HTTPSend().Document;
      Stream.write(img.data(), static_cast<std::streamsize>(img.size()));
      Stream.seekg(0);
      Stream.seekp(0);
    }
  } catch (const std::exception& e) {
    throw EVURuConsultaCNPJException(std::string("Erro na hora de fazer o download da imagem do captcha.") + "\r\n" +
                                     e.what());
  }
}

void TVURuConsultaCNPJ::PostarConsulta(const std::string& Corpo) {
  THTTPSend& h = HTTPSend();
  // Must come before the assignments below, which it would otherwise wipe; it also keeps a
  // repeated post from piling up Referer lines.
  h.Clear();  // body and header lines; the session's cookies stay
  h.Document = TextoParaBytesAnsi(Corpo);
  h.MimeType = "application/x-www-form-urlencoded";
  h.Cookies.SetValues("flag", "1");
  h.Headers.Add("Referer: http://" + Host(URLBase) + kCaminhoSolicitacao);
  HTTPPost(URLBase + kCaminhoValida);
}

bool TVURuConsultaCNPJ::Consulta(const std::string& ACNPJ, const std::string& ACaptcha, bool ARemoverEspacosDuplos) {
  const std::string erro = MensagemValidacaoCNPJ(ACNPJ);
  if (!erro.empty()) throw EVURuConsultaCNPJException(erro);
  // Runs after the validation, so a rejected number leaves the previous result in place.
  Clear();

  // The typed characters go form-encoded: for the letters and digits of a
  // captcha that is the same bytes, and a stray '&' or '=' cannot add fields.
  const std::string corpo = "origem=comprovante&cnpj=" + FiltrarDigitos(ACNPJ) + "&" +
                            "txtTexto_captcha_serpro_gov_br=" + AjustaParam(ACaptcha) + "&" + "search_type=cnpj";
  std::string resposta;
  // The same body is posted again while the service answers with its query form, three times at
  // most; the last reply is the one examined below.
  for (int post = 1; post <= 3; ++post) {
    PostarConsulta(corpo);
    resposta = RespHTTP.Text();
    const bool formularioDeNovo = resposta.find("Captcha Sonoro") != std::string::npos &&
                                  resposta.find("Digite o número de CNPJ da empresa e clique em") != std::string::npos;
    if (!formularioDeNovo) break;
  }

  static const std::pair<const char*, const char*> kErros[] = {
      {"Imagem com os caracteres anti robô", "Catpcha errado."},
      {"Erro na Consulta", "Erro na Consulta. Atualize o Captcha"},
      {"Não existe no Cadastro de Pessoas Jurídicas o número de CNPJ informado. Verifique se o mesmo foi digitado "
       "corretamente.",
       "Não existe no Cadastro de Pessoas Jurídicas o número de CNPJ informado. Verifique se o mesmo foi digitado "
       "corretamente."},
      {"a. No momento não podemos atender a sua solicitação. Por favor tente mais tarde.",
       "Erro no site da receita federal. Tente mais tarde."},
  };
  // The first phrase found decides the message, and it is looked for in the raw reply, before the
  // tags are removed.
  for (const auto& [texto, mensagem] : kErros)
    if (resposta.find(texto) != std::string::npos) throw EVURuConsultaCNPJException(mensagem);

  TStringList l;
  l.SetText(RemoverTags(resposta));
  // LerCampo takes the very next line as the value, so blank lines between label and value must be
  // gone.
  RemoverLinhasVazias(l);

  CNPJ = LerCampo(l, "NÚMERO DE INSCRIÇÃO");
  // The number's own line acts as the label here, since the company type stands right below it.
  if (!CNPJ.empty()) EmpresaTipo = LerCampo(l, CNPJ);
  Abertura = TextoParaDataHoraPadrao(LerCampo(l, "DATA DE ABERTURA"), 0);
  RazaoSocial = LerCampo(l, "NOME EMPRESARIAL");
  Fantasia = LerCampo(l, "TÍTULO DO ESTABELECIMENTO (NOME DE FANTASIA)");
  Porte = LerCampo(l, "PORTE");
  CNAE1 = LerCampo(l, "CÓDIGO E DESCRIÇÃO DA ATIVIDADE ECONÔMICA PRINCIPAL");
  Endereco = LerCampo(l, "LOGRADOURO");
  Numero = LerCampo(l, "NÚMERO");
  Complemento = LerCampo(l, "COMPLEMENTO");
  const std::string cep = FiltrarDigitos(LerCampo(l, "CEP"));
  // "01.310-100" is filtered to "01310100" and stored as "01310-100". The size test is needed
  // because substr(5, 3) throws on fewer than five digits.
  if (!cep.empty()) CEP = cep.substr(0, 5) + "-" + (cep.size() > 5 ? cep.substr(5, 3) : std::string());
  Bairro = LerCampo(l, "BAIRRO/DISTRITO");
  Cidade = LerCampo(l, "MUNICÍPIO");
  UF = LerCampo(l, "UF");
  Situacao = LerCampo(l, "SITUAÇÃO CADASTRAL");
  DataSituacao = TextoParaDataHoraPadrao(LerCampo(l, "DATA DA SITUAÇÃO CADASTRAL"), 0);
  NaturezaJuridica = LerCampo(l, "CÓDIGO E DESCRIÇÃO DA NATUREZA JURÍDICA");
  EndEletronico = LerCampo(l, "ENDEREÇO ELETRÔNICO");
  // With blank lines removed, an empty e-mail makes the next label look like its value; that label
  // is still in the list for the read below.
  if (Trim(EndEletronico) == "TELEFONE") EndEletronico.clear();  // the e-mail was empty
  Telefone = LerCampo(l, "TELEFONE");
  EFR = LerCampo(l, "ENTE FEDERATIVO RESPONSÁVEL (EFR)");
  MotivoSituacaoCad = LerCampo(l, "MOTIVO DE SITUAÇÃO CADASTRAL");

  // Secondary activities: the first value as it stands ("Não informada" when
  // there is none), then each following line while it is one more CNAE line.
  // The labels read above are gone from the list, so without that check the
  // walk would run on through the legal nature, the address and the rest.
  CNAE2.Clear();
  std::string v = LerCampo(l, kRotuloCNAE2);
  if (!v.empty()) {
    CNAE2.Add(CompactarEspacos(v));
    for (;;) {
      // Each activity serves as the label of the next: reading with the first returns the second
      // and removes the first, and so on down the list.
      const std::string prox = LerCampo(l, v);
      if (Trim(prox).empty() || !LinhaCNAE(prox)) break;
      CNAE2.Add(CompactarEspacos(prox));
      v = prox;
    }
  }

  // Done before the IBGE search, which needs the bare names: "**SP" becomes "SP".
  Cidade = SemAsteriscosIniciais(Cidade);
  UF = SemAsteriscosIniciais(UF);

  IBGE_Municipio.clear();
  if (PesquisarIBGE && !Cidade.empty() && !UF.empty()) {
    fIBGE->BuscarPorNome(Cidade, UF, false);
    const std::string alvo = Dobrada(Cidade);
    for (const TVURuIBGECidade* c : fIBGE->Cidades()) {
      // The search may return other municipalities too, so the name must be equal once folded and
      // the state identical; with no match the code stays empty.
      if (Dobrada(c->Municipio) == alvo && c->UF == UF) {
        IBGE_Municipio = std::to_string(c->CodMunicipio);
        break;
      }
    }
  }

  // Catches a reply that held neither a known error nor company data. The fields read so far keep
  // their values when this raises.
  if (Trim(RazaoSocial).empty()) throw EVURuConsultaCNPJException("Não foi possível obter os dados.");

  if (ARemoverEspacosDuplos) {
    for (std::string* s : {&RazaoSocial, &Fantasia, &Endereco, &Numero, &Complemento, &Bairro, &Cidade})
      *s = Compactar(*s);
  }
  return true;
}
