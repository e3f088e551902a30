/*
 * Holds the catalogue of settings keys as constant tables and derives from a row of the main one
 * what a settings window or a reader needs: the kind of control, its entries, name, limits and
 * default. A caller walks the table through a span or finds one row by key, then passes that row
 * to the small functions below, which only read it. Defaults go through one conversion from text
 * to the key's type. Nothing here opens a settings file. The tables live as long as the program,
 * so pointers to their rows stay valid.
 */
#include "uChavesConfiguracao.h"

#include <QHash>

#include "VURuBALProtocolos.h"
#include "VURuEscPos.h"

namespace {

// Short names for the type column of the two tables below. The type settles both how a default
// text is converted and which control the key gets. A Texto value is the text itself, also for a
// key with a list: CBECFBAUD defaults to the text "9600", not to the place of 9600 among its
// entries.
constexpr TTipoChave T = TTipoChave::Texto;
constexpr TTipoChave I = TTipoChave::Inteiro;
// An integer that counts the entries of the row's list from 0. Inserting, removing or moving an
// entry in such a list changes what the numbers already stored mean, so a new entry belongs at the
// end unless the enumeration it mirrors says otherwise.
constexpr TTipoChave P = TTipoChave::Posicao;
constexpr TTipoChave R = TTipoChave::Real;
constexpr TTipoChave L = TTipoChave::Logico;

// The sub-pages of the fiscal pages.
constexpr TPaginaChave kDadosNFCe{pgNFCe, spDadosNFCe};
constexpr TPaginaChave kDadosNFe{pgNFCe, spDadosNFe};
constexpr TPaginaChave kCertificado{pgNFCe, spCertificado};
constexpr TPaginaChave kGeralNFe{pgNFCe, spGeralNFe};
constexpr TPaginaChave kWebService{pgNFCe, spWebService};
constexpr TPaginaChave kDANFe{pgNFCe, spDANFe};
// CKUTILIZAECF and CKUTILIZANFE name only their page, pgEcf and pgNFCe, so their sub-page is
// whatever TPaginaChave gives when none is named; the other keys of these two pages carry one of
// these constants.
constexpr TPaginaChave kECF{pgEcf, spECF};

// Used by Texto keys, so the value is the word itself, accent included. Rewording an entry here
// would leave stored values that match no entry of the list.
constexpr const char* kSimNao = "Sim|Não";
// Shared by the CXMODOIMP keys except CXMODOIMPTERMICA: that row has its own list of the first two
// modes, in the same places, so 0 and 1 mean the same mode in both lists. Keep the two in step.
constexpr const char* kModosImpressao = "Modo gráfico|ESC/POS (Serial)|Monitor de Produção";
// Used by three Texto keys, for the ECF, the scale and the caller identifier. The default "8" of
// CBECFDATABITS is the number of bits as text, not a position; as a position, 8 data bits would be
// 3.
constexpr const char* kDataBits = "5|6|7|8";
constexpr const char* kUFs =
    "AC|AL|AM|AP|BA|CE|DF|ES|GO|MA|MG|MS|MT|PA|PB|PE|PI|PR|RJ|RN|RO|RR|RS|SC|SE|SP|TO";
// Enumerations of the fiscal components, by member name in declaration order.
constexpr const char* kSSLLib = "libNone|libOpenSSL|libCapicom|libCapicomSoap|libWinCrypt|libCustom";
constexpr const char* kSSLCryptLib = "cryNone|cryOpenSSL|cryCapicom|cryWinCrypt";
constexpr const char* kSSLHttpLib = "httpNone|httpWinINet|httpWinHttp|httpOpenSSL|httpIndy";
constexpr const char* kSSLXmlSignLib = "xsNone|xsXmlSec|xsMsXml|xsMsXmlCapicom|xsLibXml2";
// The default "5" of CBSSLTYPE counts LT_all as 0, so it selects LT_TLSv1_2. Removing LT_SSLv2 and
// LT_SSLv3 from the list would make the same 5 select LT_SSHv2.
constexpr const char* kSSLType = "LT_all|LT_SSLv2|LT_SSLv3|LT_TLSv1|LT_TLSv1_1|LT_TLSv1_2|LT_TLSv1_3|LT_SSHv2";
// Two keys share this list with different defaults for a reader: CBNFCETIPODANFE has "4", tiNFCe,
// while CBNFETIPODANFE has none and so falls to 0, tiSemGeracao.
constexpr const char* kTipoImpressao = "tiSemGeracao|tiRetrato|tiPaisagem|tiSimplificado|tiNFCe|tiMsgEletronica";
constexpr const char* kModeloDF = "moNFe|moNFCe";
constexpr const char* kVersaoDF = "ve200|ve300|ve310|ve400";
// Entry 0 (ecfNenhum) searches the printer.
constexpr const char* kModelosECF =
    "Procurar|ecfNaoFiscal|ecfBematech|ecfSweda|ecfDaruma|ecfSchalter|ecfMecaf|ecfYanco|ecfDataRegis|ecfUrano|"
    "ecfICash|ecfQuattro|ecfFiscNET|ecfEpson|ecfNCR|ecfSwedaSTX|ecfEscECF|ecfECFVirtual";
// Entry 0 (gpNenhum) is every payment client.
constexpr const char* kClientesTEF =
    "Todos|gpTefDial|gpTefDisc|gpHiperTef|gpCliSiTef|gpTefGpu|gpVeSPague|gpBanese|gpTefAuttar|gpGoodCard|"
    "gpFoxWin|gpCliDTEF|gpPetroCard|gpCrediShop|gpTicketCar|gpConvCard|gpCappta|gpPayGo|gpPayGoWeb";

// Columns in order: key, type, page with optional sub-page, caption, entries separated by "|",
// minimum, maximum, default text, a flag and the control's name. The initialisers are positional,
// so a row that needs only a later column must fill those before it: CKSAT writes nullptr, 0, 0,
// nullptr, false to reach its name. Keys are in upper case because ChaveConfiguracao upper-cases
// what it looks for; a mixed-case key here would never be found. Each key must appear once.
const TChaveConfiguracao kChaves[] = {
    // Geral
    {"CKFECHAMENTOCAIXAEMAIL", L, pgGeral, "Enviar fechamento do Caixa por email"},
    {"EDEMAILFECHAMENTOCAIXA", T, pgGeral, ""},
    {"CKCAIXA_GARCOM", L, pgGeral, "Caixa somente para garcom"},
    {"CKOCULTAR_MENU_FISCAL", L, pgGeral,
     "Ocultar menu fiscal no fechamento do cupom (Configure as opções em formas de pagamento)"},
    {"CKUTILIZAR_SELECAO_PRECOS", L, pgGeral, "Utilizar preço a vista/prazo/atacado na venda"},
    {"CKSAT", L, pgGeral, "Ativa Cartão", nullptr, 0, 0, nullptr, false, "ckSat"},
    {"CKPERMITEACESSOPDV", L, pgGeral, "PERMITE ACESSO AO PDV"},
    {"CKPERMITEACESSOBALCAO", L, pgGeral, "PERMITE ACESSO BALCÃO / BALCÃO TOUCH"},
    {"CKPERMITEACESSOMESAECOMANDA", L, pgGeral, "PERMITE ACESSO MESA / COMANDA"},
    {"CKPERMITEACESSODELIVERY", L, pgGeral, "PERMITE ACESSO AO DELIVERY"},
    {"CKPERMITEACESSOFECHAMENTODECONTAS", L, pgGeral, "PERMITE ACESSO FECHAMENTO DE CONTAS"},
    {"CKPERMITEACESSOMONITORPREPARO", L, pgGeral, "PERMITE ACESSO MONITOR DE PREPARO / MONITOR DE ENTREGA "},
    {"CHECKBOX1", L, pgGeral, "PERMITE ACESSO BLOQUEI COMANDA", nullptr, 0, 0, nullptr, false, "CheckBox1"},
    {"CHECKBOX2", L, pgGeral, "PERMITE ACESSO MESA/COMANDA", nullptr, 0, 0, nullptr, false, "CheckBox2"},
    {"CKCARTAO", L, pgGeral, "HABILITAR CARTÃO", nullptr, 0, 0, nullptr, true},
    {"CKTRABALHARTIPOOPCIONAIS", L, pgGeral, "Trabalhar com Tipo de Opcionais"},
    // SAT / MFE
    {"EDSATCODATIVACAO", T, pgSATNFC, "Código de ativação"},
    {"CBINDRATISSQN", T, pgSATNFC, "Ind. Rat. ISSQN", kSimNao},
    {"CBINDEXIGISSQN", T, pgSATNFC, "Ind. Exig. ISSQN", kSimNao},
    {"EDSWHCNPJ", T, pgSATNFC, "CNPJ Sw. House"},
    {"EDASSSWH", T, pgSATNFC, "Assinatura Sw. House (344 caracteres)"},
    {"EDCAMINHODLLSAT", T, pgSATNFC, "Caminho DLL"},
    {"EDSATDIRETORIOXML", T, pgSATNFC, "Diretório XML (cupons)"},
    {"EDSATVERSAOLAYOUT", T, pgSATNFC, "Versão Layout"},
    {"EDMFETIMEOUT", I, pgSATNFC, "Timeout", nullptr, 0, 0, "30"},
    {"EDMFEINPUT", T, pgSATNFC, "Pasta de Entrada", nullptr, 0, 0, "c:\\Integrador\\Input\\"},
    {"EDMFEOUTPUT", T, pgSATNFC, "Pasta de Saída", nullptr, 0, 0, "c:\\Integrador\\Output\\"},
    {"RGTIPOSISSAT", I, pgSATNFC, "Sistema utilizado", "SAT|MFE"},
    {"EDSATREDEIP", T, pgSATNFC, "IP"},
    {"EDSATREDEMASK", T, pgSATNFC, "Mask"},
    {"EDSATREDEGW", T, pgSATNFC, "Gateway"},
    {"EDSATREDEDNS1", T, pgSATNFC, "DNS1"},
    {"EDSATREDEDNS2", T, pgSATNFC, "DNS2"},
    {"EDSATREDEUSUARIO", T, pgSATNFC, "Usuario"},
    {"EDSATREDESENHA", T, pgSATNFC, "Senha"},
    {"EDSATREDESSID", T, pgSATNFC, "SSID:"},
    {"CBSATREDESEG", P, pgSATNFC, "Seg:", "NONE|WEP|WPA-PERSONAL|WPA-ENTERPRISE", 0, 0, nullptr, false,
     "cbSATRedeSeg"},
    {"EDSATREDECODIGO", T, pgSATNFC, "Senha"},
    {"CBSATREDEPROXY", P, pgSATNFC, "", "0= Não usa proxy|1= Proxy com configuração|2= Proxy transparente", 0, 0,
     nullptr, false, "cbSATRedeProxy"},
    {"EDSATREDEPROXYIP", T, pgSATNFC, "IP"},
    {"EDSATREDEPROXYUSER", T, pgSATNFC, "Usuario"},
    {"EDSATREDEPROXYSENHA", T, pgSATNFC, "Senha"},
    {"EDSATREDEPROXYPORTA", I, pgSATNFC, "Porta", nullptr, 0, 999999},
    {"RGSATREDETIPOLAN", I, pgSATNFC, "  Tipo Rede  ", "DHCP|PPPoE|IPFIX"},
    {"RGSATREDETIPOINTER", I, pgSATNFC, "Tipo Rede", "ETHE|WIFI"},
    {"CKUTILIZASAT", L, pgSATNFC, "Utiliza SAT / MFE"},
    // NFE / NFCe
    {"EDNFCEJUSTIFICATIVACONTINGENCIA", T, kDadosNFCe, "Justificativa de contingência:"},
    {"CKNFCEEMITIREMCONTINGENCIA", L, kDadosNFCe, "Sempre emitir em contingência"},
    {"CKNFCESUGERIRCONTINGENCIA", L, kDadosNFCe, "Sugerir emitir em contingência na ocorrência de erros"},
    {"EDNFCENUMEROVIAS", I, kDadosNFCe, "Número de vias na impressão:", nullptr, 1, 10, "1"},
    {"CKATIVARNFCE", L, kDadosNFCe, ""},
    {"EDNFECFOPSAIDAPADRAO", T, kDadosNFe, "CFOP de Saída padrão"},
    {"EDNFEINFOCOMPLEMENTARPADRAO", T, kDadosNFe, "Informações complementares padrão"},
    {"EDSITE", T, kDadosNFe, "Site"},
    {"CKNAOBAIXARESTOQUENFE", L, kDadosNFe, "Não baixar estoque ao emitir NFe"},
    {"EDLOGOTIPO", T, kDadosNFe, "Caminho logotipo", nullptr, 0, 0, nullptr, true},
    {"EDNFCESENHACERTIFICADO", T, kCertificado, "Senha"},
    {"EDNFCENUMSERIECERTIFICADO", T, kCertificado, "Número de Série"},
    {"EDNFCECAMINHOCERTIFICADO", T, kCertificado, "Caminho"},
    {"CKNFCEASSINAR", L, kCertificado, "Assinar"},
    {"EDNFCESHA256", T, kCertificado, ""},
    {"CBNFCETIPOEMISSAOSSLLIB", P, kCertificado, "Tipo de Emissão (SSLLib)", kSSLLib, 0, 0, "1", false,
     "cbNFCeTipoEmissaoSSLLib"},
    {"CBNFCECRYPTLIB", P, kCertificado, "CryptLib", kSSLCryptLib, 0, 0, "1", false, "cbNFCECryptLib"},
    {"CBNFCEHTTPLIB", P, kCertificado, "HttpLib", kSSLHttpLib, 0, 0, "3", false, "cbNFCEHttpLib"},
    // A fresh station signs with libxml2: the xmlsec back end is not in this build.
    {"CBNFCEXMLSIGNLIB", P, kCertificado, "XMLSignLib", kSSLXmlSignLib, 0, 0, "4", false, "cbNFCEXmlSignLib"},
    {"CKNFCESALVAR", L, kGeralNFe, "Salvar Arquivos de Envio e Resposta"},
    {"CKNFCEATUALIZARXML", L, kGeralNFe, "Atualizar XML"},
    {"CKNFCEEXIBIRERROSCHEMA", L, kGeralNFe, "Exibir Erro Schema"},
    {"EDNFCEFORMATOALERTA", T, kGeralNFe, "Formato Alerta"},
    {"CBNFCEMODELODF", P, kGeralNFe, "Modelo Documento Fiscal", kModeloDF, 0, 0, nullptr, true, "cbNFCeModeloDF"},
    {"CKNFCERETIRARACENTOS", L, kGeralNFe, "Retirar Acentos dos XMLs enviados"},
    {"CBNFCEVERSAODF", P, kGeralNFe, "Versão Documento Fiscal", kVersaoDF, 0, 0, "3", false, "cbNFCeVersaoDF"},
    {"EDNFCEIDTOKEN", T, kDadosNFCe, "IdToken/IdCSC"},
    {"EDNFCETOKEN", T, kDadosNFCe, "Token/CSC"},
    {"EDNFCEPATHLOGS", T, kGeralNFe, ""},
    {"EDNFCEPATHSCHEMAS", T, kGeralNFe, "Diretórios com os arquivos XSD(Schemas)"},
    {"CKNCFEVISUALIZAR", L, kWebService, "Visualizar Mensagem"},
    {"CBNFCEUF", T, kWebService, "Selecione UF de Destino:", kUFs},
    {"CKNCFESALVARSOAP", L, kWebService, "Salvar envelope SOAP"},
    {"RGNFCETIPOAMB", I, kWebService, "Selecione o Ambiente de Destino", "Produção|Homologação"},
    {"EDNFCETIMEOUT", T, kWebService, "Timeout (segundos)"},
    {"CBSSLTYPE", P, kCertificado, "SSLType", kSSLType, 0, 0, "5", false, "cbSSLType"},
    {"EDNFCEPROXYHOST", T, kWebService, "Host"},
    {"EDNFCEPROXYPORTA", T, kWebService, "Porta"},
    {"EDNFCEPROXYUSER", T, kWebService, "Usuário"},
    {"EDNFCEPROXYSENHA", T, kWebService, "Senha"},
    {"CKNCFEAJUSTARAUT", L, kWebService, "Ajustar Automaticamente prop. \"Aguardar\""},
    {"EDNFCETENTATIVAS", T, kWebService, "Tentativas"},
    {"EDNFCEINTERVALO", T, kWebService, "Intervalo (segundos)"},
    {"EDNFCEAGUARDAR", T, kWebService, "Aguardar (segundos)"},
    {"CBNFCETIPODANFE", P, kDANFe, "Tipo de DANFe", kTipoImpressao, 0, 0, "4", false, "cbNFCeTipoDanfe"},
    {"CBNFETIPODANFE", P, kDANFe, "Tipo de DANFe", kTipoImpressao, 0, 0, nullptr, false, "cbNFeTipoDanfe"},
    {"CKUTILIZANFE", L, pgNFCe, "Utiliza NFe / NFCe"},
    // ECF
    {"CKECFTENTARNOVAMENTE", L, kECF, "Tentar Novamente"},
    {"CKECFBLOQUEIAMOUSETECLADO", L, kECF, "Bloqueia Mouse Teclado"},
    {"CKECFEXIBEMSG", L, kECF, "Exibe Msg Aguarde..."},
    {"CKECFARREDONDAPORQTD", L, kECF, "Arredondamento por Quantidade"},
    {"CKECFGAVETASINALINVERTIDO", L, kECF, "Gaveta Sinal Invertido", nullptr, 0, 0, nullptr, true},
    {"CKECFDESCRICAOGRANDE", L, kECF, "Descrição Grande", nullptr, 0, 0, nullptr, true},
    {"EDECFMSGTRABALHANDO", T, kECF, "Mensagem Trabalhando..."},
    {"CKECFARREDONDAMENTOITEMMFD", L, kECF, "Arredondamento Item MFD"},
    {"EDECFMSGAGUARDE", T, kECF, "Mensagem Aguarde..."},
    {"CKECFINDICEFORMAPAGDUASCASAS", L, kECF, "Índice de forma de pagamento com duas casas"},
    {"CBECFBAUD", T, kECF, "&Baud rate", "110|300|600|1200|2400|4800|9600|14400|19200|38400|56000|57600|115200", 0,
     0, "9600"},
    {"CBECFDATABITS", T, kECF, "&Data Bits", kDataBits, 0, 0, "8"},
    {"CBECFPARITY", P, kECF, "&Parity", "None|Odd|Even|Mark|Space", 0, 0, nullptr, false, "cbECFParity"},
    {"CBECFSTOPBITS", P, kECF, "&Stop Bits", "1|1,5|2", 0, 0, nullptr, false, "cbECFStopBits"},
    {"CBECFHANDSHAKING", P, kECF, "&Handshaking ", "Nenhum|XON/XOFF|RTS/CTS|DTR/DSR", 0, 0, nullptr, false,
     "cbECFHandShaking"},
    {"CBECFPORTA", T, kECF, "Porta", "Procurar|COM1|COM2|COM3|COM4|COM5|COM6|COM7|COM8"},
    {"CBECFMODELO", P, kECF, "Modelo", kModelosECF, 0, 0, nullptr, false, "cbECFModelo"},
    {"EDECFTIMEOUT", I, kECF, "TimeOut", nullptr, 1, 100},
    {"EDECFINTERVALOAPOSCOMANDO", I, kECF, "Intervalo", nullptr, 0, 1000},
    {"EDECFLINBUF", I, kECF, "Linhas Buffer", nullptr, 0, 1000},
    {"EDECFPAGINACODIGO", I, kECF, "Página de Código:", nullptr, 0, 9999999},
    // The developer's private key that signs the PAF files: a PEM file readable
    // by its owner alone; the setting holds its path, never the key.
    {"EDECFARQCHAVEEAD", T, kECF, "Arquivo da chave EAD (PEM)"},
    {"CKUTILIZAECF", L, pgEcf, "Utiliza ECF"},
    // Mesa
    {"EDMENSAGEMTXSERVICO", T, pgMesa, "Mensagem para taxa de serviço do garçom"},
    {"CKCOUVERTMESA", L, pgMesa, "Ativar couvert na mesa"},
    {"EDMENSAGEMCOUVERTMESA", T, pgMesa, ""},
    {"EDVALORCOUVERTFEM", R, pgMesa, "Feminino"},
    {"EDVALORCOUVERTMASC", R, pgMesa, "Masculino"},
    {"CKCONSUMACAO", L, pgMesa, "Ativar consumação mínima"},
    {"EDVALORCONSUMACAO", R, pgMesa, ""},
    {"CKEXIGIRGARCOMLANCARITEM", L, pgMesa, "Solicitar senha para garçom lançar item na mesa"},
    {"CKEXIGIRSENHACANCELAMENTOITENS", L, pgMesa, "Exigir senha para cancelar item"},
    {"CKEXIGIRSENHATRANSFMESA", L, pgMesa, "Exigir senha para transferir mesa"},
    {"CKHABILITARALTERARVALORUNITARIO", L, pgMesa, "Habilitar valor unitário para venda"},
    {"CKAGRUPARITENSIGUAISMESA", L, pgMesa, "Agrupar itens com mesmo código na mesa"},
    {"CKEXIGEPREFECHAMENTOMESA", L, pgMesa, "Exigir a impressão do cupom de pré fechamento"},
    {"CKIMPRIMIRINGREDIENTESCOZINHAMESA", L, pgMesa, "Imprimir lista de ingredientes para cozinha"},
    {"CKFACIONADOMAIORVALORMESA", L, pgMesa, "Cobrar maior valor para Item Fracionado"},
    {"CKIMPRIMIRCUPOMCANCELAMENTOITEMMESA", L, pgMesa, "Imprimir cupom ao cancelar item"},
    {"CKLIBERACAOPOSFECHAMENTOMESA", L, pgMesa, "Aguardar liberação após o fechamento (limpeza)"},
    {"CKEXIGIRSENHAREABRIRMESA", L, pgMesa, "Exigir senha para reabrir mesa"},
    {"CKCEDERTROCOGARCOMMESA", L, pgMesa, "Ceder troco da venda ao garçom (caixinha)"},
    {"CKOCULTARVALORESMESA", L, pgMesa, "Ocultar valores da venda na Tela de Mesa"},
    {"CKAVISAESTOQUEMINIMOMESA", L, pgMesa, "Emitir aviso de estoque mínimo ao lançar item"},
    {"CKEXIGEJUSTIFICATIVACANCITEMMESA", L, pgMesa, "Exigir justificativa ao cancelar item"},
    {"CKEXIGIRSENHAFECHAMENTOMESA", L, pgMesa, "Exigir senha no fechamento da mesa"},
    {"CKEXIGIRSENHAPREFECHAMENTOMESA", L, pgMesa, "Exigir senha no pré fechamento da mesa"},
    {"CKIMPRIMIRVARIASVIASCUPOMMESA", L, pgMesa, "Permite escolher a quantidade de vias a imprimir no fechamento"},
    {"CKEXIGIRSENHAJUNTARMESA", L, pgMesa, "Exigir senha para juntar mesas"},
    {"CKEXIGIR70PCVALORUNITMESA", L, pgMesa, "Exigir valor mínimo de 70% do valor unitário"},
    {"CKFRACIONADO70PCCATDIFFMESA", L, pgMesa, "Cobrar 70% do valor quando fracionado de categorias diferentes"},
    {"CKNAOPERMITIRALTERARQTDMESATOUCH", L, pgMesa, "Não permitir alterar quantidade  do item (apenas modo touch)"},
    {"CKHABILITARALTERARVALORUNITARIOCOUVERTMESA", L, pgMesa, "Permitir alterar valor unitário no couvert artístico"},
    {"CHKIMPRIMIRITEMAUTOMESA", L, pgMesa, "Impressão automática ao lançar item Mesa"},
    {"CKEXIGIRSENHACANCELARMESA", L, pgMesa, "Exigir senha para cancelar mesa"},
    {"CKEXIGIRSENHATRANSFERIRITEM", L, pgMesa, "Exigir senha para transferir Item"},
    {"CKEXIGIRNOMEMESA", L, pgMesa, "Exigir nome na abertura da mesa "},
    {"CKAGRUPARITENSIGUAISIMPRESSAOMESA", L, pgMesa, "Agrupar itens iguais na impressão do pré fechamento"},
    // Delivery
    {"CKHABILITARALTERARVALORUNITARIODL", L, pgDelivery, "Habilitar valor unitário para venda"},
    {"EDMENSAGEMCUPOMDELIVERY", T, pgDelivery, "Mensagem no cupom de fechamento"},
    {"CKIMPRIMIRINGREDIENTESCOZINHADELIVERY", L, pgDelivery, "Imprimir lista de ingredientes para cozinha"},
    {"CKFACIONADOMAIORVALORDELIVERY", L, pgDelivery, "Cobrar maior valor para Item Fracionado"},
    {"CKNUMEROVENDAPORCAIXADELIVERY", L, pgDelivery, "Zerar número de pedido (venda) ao fechar o caixa"},
    {"CKIMPRIMIRCUPOMFECHAMENTODELIVERY", L, pgDelivery, "Imprimir cupom não fiscal no fechamento"},
    {"CKCEDERTROCOENTREGADORDELIVERY", L, pgDelivery, "Ceder troco da venda ao entregador (caixinha)"},
    {"CKSUPRIMIRCABECALHORODAPEDELIVERY", L, pgDelivery, "Não imprimir cabeçalho e rodapé no cupom"},
    {"CKAVISAESTOQUEMINIMODELIVERY", L, pgDelivery, "Emitir aviso de estoque mínimo ao lançar item"},
    {"CKPERMITEALTERARTAXADELIVERY", L, pgDelivery, "Permite alterar a taxa de delivery no momento da venda"},
    {"CKNAOIMPRIMIRCOZINHADELIVERY", L, pgDelivery, "Não enviar itens para impressora de produção (cozinha)"},
    {"CKFRACIONADO70PCCATDIFFDELIVERY", L, pgDelivery,
     "Cobrar 70% do valor quando fracionado de categorias diferentes"},
    {"CKEXIGIR70PCVALORUNITDELIVERY", L, pgDelivery, "Exigir valor mínimo de 70% do valor unitário"},
    {"CKIMPRIMIRDADOSENDCLIENTECOZINHADELIVERY", L, pgDelivery,
     "Imprimir endereço do cliente na impressão de produção (cozinha)"},
    {"CKTAXADELIVERYPADRAO", L, pgDelivery, "Habilita taxa de delivery valor único"},
    {"CKENVIAR_EMAIL_INFORMANDO_SITUACAO_PEDIDO", L, pgDelivery, "Enviar e-mail informando a situação do pedido"},
    {"CKCAIXINHAENTREGADOR", L, pgDelivery, "Exibir caixinha entregador"},
    {"CKUTILIZAIDCHAMADA", L, pgDelivery, "Utiliza identificador de chamada"},
    {"EDPORTAIDCHAMADA", T, pgDelivery, "Porta COM"},
    {"CBBAUDIDCHAMADA", T, pgDelivery, "Baud Rate", "9600"},
    {"CBDATABIDCHAMADA", T, pgDelivery, "Data bits", kDataBits},
    {"CBSTOPIDCHAMADA", T, pgDelivery, "Stop bit", "1|1.5|2"},
    {"CBPARIDADEIDCHAMADA", T, pgDelivery, "Paridade", "None|Odd|Even|Mark|Space"},
    {"CBFLOWCONTROLIDCHAMADA", T, pgDelivery, "Flow control", "None|Hardware|Software|Custom"},
    {"CKIGNORADDDIDCHAMADA", L, pgDelivery, "Ignorar DDD (dois primeiros dígitos) ao identificar"},
    // PDV
    {"CKALTERARVALORUNITARIOPDV", L, pgPDV, "Permite alterar valor unitário do item"},
    {"CKALTERARQTDPDV", L, pgPDV, "Permite alterar quantidade  do item"},
    {"CKPERMITEDESCONTOFECHAMENTOPDV", L, pgPDV, "Permite desconto no fechamento"},
    {"CKPERMITEDESCONTOITEMPDV", L, pgPDV, "Permite desconto no item"},
    {"CKEXIGIRSENHACANCELAMENTOITENSPDV", L, pgPDV, "Solicitar senha para cancelamento do item"},
    {"CKEXIGIRSENHACANCELAMENTOVENDAPDV", L, pgPDV, "Solicitar senha para cancelamento da venda"},
    {"CKSOLICITARCLIENTEVENDAPDV", L, pgPDV, "Solicitar cliente na abertura da venda"},
    {"CKAVISAESTOQUEMINIMOPDV", L, pgPDV, "Emitir aviso de estoque mínimo ao lançar item"},
    {"CKEXIGEJUSTIFICATIVACANCITEMPDV", L, pgPDV, "Exigir justificativa ao cancelar item"},
    {"CKIMPRIMIRVARIASVIASCUPOMPDV", L, pgPDV, "Permite escolher a quantidade de vias a imprimir no fechamento"},
    {"CKPERMITEALTERARQUANTIDADEBALANCAPDV", L, pgPDV, "Permite alterar peso (quantidade) obtido da balança"},
    {"CBITENS", L, pgPDV, "Imprimir itens na comanda", nullptr, 0, 0, nullptr, false, "Cbitens"},
    // Balcão
    {"CKFACIONADOMAIORVALORBALCAO", L, pgBalcao, "Cobrar maior valor para Item Fracionado"},
    {"CKUTILIZAPAINELSENHABALCAO", L, pgBalcao, "Utiliza painel de senha"},
    {"CKALTERARVALORUNITARIOBALCAO", L, pgBalcao, "Permite alterar valor unitário do item"},
    {"CKEXIGIRSENHACANCELAMENTOITENSBALCAO", L, pgBalcao, "Solicitar senha para cancelamento do item"},
    {"CKSOLICITARCLIENTEVENDABALCAO", L, pgBalcao, "Solicitar cliente na abertura da venda"},
    {"CKEXIGIRSENHACANCELAMENTOVENDABALCAO", L, pgBalcao, "Solicitar senha para cancelamento da venda"},
    {"CKPERMITEDESCONTOFECHAMENTOBALCAO", L, pgBalcao, "Permite desconto no fechamento do cupom"},
    {"CKBALCAOMODOTOUCH", L, pgBalcao, "Utilizar a venda em Balcão no modo Touch"},
    {"CKEMITEFISCALBALCAO", L, pgBalcao, "Emite Fiscal"},
    {"CKEXIBECODPRODUTOBALCAOTOUCH", L, pgBalcao, "Habilitar campo de código do produto para busca (Touch)"},
    {"CKOCULTAOBSTECLADOBALCAOTOUCH", L, pgBalcao, "Ocultar campo de observações e teclado (Touch)"},
    {"CKAVISAESTOQUEMINIMOBALCAO", L, pgBalcao, "Emitir aviso de estoque mínimo ao lançar item"},
    {"CKEXIGEJUSTIFICATIVACANCITEMBALCAO", L, pgBalcao, "Exigir justificativa ao cancelar item"},
    {"CKIMPRIMIRVARIASVIASCUPOMBALCAO", L, pgBalcao, "Permite escolher a quantidade de vias a imprimir no fechamento"},
    {"CKIMPRIMIRDUASVIASCUPOMBALCAO", L, pgBalcao, "Sempre imprimir duas vias no fechamento"},
    {"CKNAOIMPRIMIRCOZINHABALCAO", L, pgBalcao, "Não enviar itens para impressora de produção (cozinha)"},
    {"CKPERMITEDESCONTOITEMBALCAO", L, pgBalcao, "Permite desconto no item "},
    {"CKIMPRIMEDESTAQUE", L, pgBalcao, "Imprimir Nº Pedido em destaque no cabeçalho (cozinha)"},
    // Comanda
    {"CKEXIGIRGARCOMLANCARITEMCOMANDA", L, pgComanda, "Solicitar senha para garçom lançar item na comanda"},
    {"CKEXIGIRSENHACANCELAMENTOITENSCOMANDA", L, pgComanda, "Exigir senha para cancelar item"},
    {"CKHABILITARALTERARVALORUNITARIOCOMANDA", L, pgComanda, "Habilitar valor unitário para venda"},
    {"CKAGRUPARITENSIGUAISCOMANDA", L, pgComanda, "Agrupar itens com mesmo código na comanda "},
    {"CKEXIGEPREFECHAMENTOCOMANDA", L, pgComanda, "Exigir a impressão do cupom de pré fechamento"},
    {"CKIMPRIMIRINGREDIENTESCOZINHACOMANDA", L, pgComanda, "Imprimir lista de ingredientes para cozinha"},
    {"CKFACIONADOMAIORVALORCOMANDA", L, pgComanda, "Cobrar maior valor para Item Fracionado"},
    {"CKEXIGIRSENHACANCELAMENTOCOMANDA", L, pgComanda, "Exigir senha para cancelar comanda"},
    {"CKIMPRIMIRCUPOMCANCELAMENTOITEMCOMANDA", L, pgComanda, "Imprimir cupom ao cancelar item"},
    {"CKLIBERACAOPOSFECHAMENTOCOMANDA", L, pgComanda, "Aguardar liberação após o fechamento (limpeza)"},
    {"CKEXIGIRSENHAREABRIRCOMANDA", L, pgComanda, "Exigir senha para reabrir comanda"},
    {"CKCEDERTROCOGARCOMCOMANDA", L, pgComanda, "Ceder troco da venda ao garçom (caixinha)"},
    {"CKOCULTARVALORESCOMANDA", L, pgComanda, "Ocultar valores da venda na Tela de Comanda"},
    {"CKAVISAESTOQUEMINIMOCOMANDA", L, pgComanda, "Emitir aviso de estoque mínimo ao lançar item"},
    {"CKEXIGEJUSTIFICATIVACANCITEMCOMANDA", L, pgComanda, "Exigir justificativa ao cancelar item"},
    {"CKEXIGIRSENHAPREFECHAMENTOCOMANDA", L, pgComanda, "Exigir senha no pré fechamento da comanda"},
    {"CKEXIGIRSENHAFECHAMENTOCOMANDA", L, pgComanda, "Exigir senha no fechamento da comanda"},
    {"CKIMPRIMIRVARIASVIASCUPOMCOMANDA", L, pgComanda,
     "Permite escolher a quantidade de vias a imprimir no fechamento"},
    {"CKEXIGIRSENHAJUNTARCOMANDA", L, pgComanda, "Exigir senha para juntar comandas"},
    {"CKEXIGIR70PCVALORUNITCOMANDA", L, pgComanda, "Exigir valor mínimo de 70% do valor unitário"},
    {"CKFRACIONADO70PCCATDIFFCOMANDA", L, pgComanda, "Cobrar 70% do valor quando fracionado de categorias diferentes"},
    {"CKNAOPERMITIRALTERARQTDCOMANDATOUCH", L, pgComanda,
     "Não permitir alterar quantidade  do item (apenas modo touch)"},
    {"CKHABILITARALTERARVALORUNITARIOCOUVERTCOMANDA", L, pgComanda,
     "Permitir alterar valor unitário no couvert artístico"},
    {"CKAGRUPARITENSIGUAISIMPRESSAOCOMANDA", L, pgComanda, "Agrupar itens iguais na impressão do pré fechamento"},
    {"CHKIMPRIMIRITEMAUTOCOMANDA", L, pgComanda, "Impressão automática ao lançar item Comanda"},
    {"EDMENSAGEMTXSERVICOCOMANDA", T, pgComanda, "Mensagem para taxa de serviço (Garçom)"},
    {"CKCOUVERTCOMANDA", L, pgComanda, "Ativar couvert na comanda"},
    {"EDMENSAGEMCOUVERTCOMANDA", T, pgComanda, ""},
    {"EDVALORCOUVERTFEMCOMANDA", R, pgComanda, "Feminino"},
    {"EDVALORCOUVERTMASCCOMANDA", R, pgComanda, "Masculino"},
    {"CKCONSUMACAOCOMANDA", L, pgComanda, "Ativar consumação mínima"},
    {"EDVALORCONSUMACAOCOMANDA", R, pgComanda, ""},
    // Impressão
    {"CXMODOIMPSALAO", I, pgImpressao, "Salão", kModosImpressao, 0, 0, nullptr, false, "cxModoImpSalao"},
    {"CXMODOIMPTERMICA", I, pgImpressao, "Etiqueta térmica", "Modo gráfico|ESC/POS (Serial)", 0, 0, nullptr, true,
     "cxModoImpTermica"},
    {"CXMODOIMPBALCAO", I, pgImpressao, "Balcão ", kModosImpressao, 0, 0, nullptr, false, "cxModoImpBalcao"},
    {"CXMODOIMPCOZINHA", I, pgImpressao, "Cozinha", kModosImpressao, 0, 0, nullptr, false, "cxModoImpCozinha"},
    {"CXMODOIMPBAR", I, pgImpressao, "Bar", kModosImpressao, 0, 0, nullptr, false, "cxModoImpBar"},
    {"CXMODOIMPCAIXA", I, pgImpressao, "Caixa", kModosImpressao, 0, 0, nullptr, false, "cxModoImpCaixa"},
    {"CXMODOIMPDELIVERY", I, pgImpressao, "Delivery", kModosImpressao, 0, 0, nullptr, false, "cxModoImpDelivery"},
    {"CXMODOIMPAMBIENTE", I, pgImpressao, "Ambiente", kModosImpressao, 0, 0, nullptr, false, "cxModoImpAmbiente"},
    {"CKIMPRIMEPEDIDOSCOZINHA", L, pgImpressao, "Imprimir pedidos à cozinha a partir deste computador"},
    {"CKREPLICAIMPRESSAOCOZINHA", L, pgImpressao,
     "Replicar impressão dos itens do pedido em todas as impressoras de produção "},
    {"EDQTDEVIASPRODUCAO", I, pgImpressao, "Qtde. de vias de produção", nullptr, 0, 5, "1"},
    {"CKIMPRESSAOPRODUCAOEXPANDIDO", L, pgImpressao, "Usar fontes grandes na impressão (modo ESC/POS)"},
    // Gaveta
    {"CBPORTAIMPGAVETA", T, pgGaveta, "Compartilhamento / Porta", "", 0, 0, nullptr, false, "cbPortaImpGaveta"},
    {"CKUTILIZAGAVETA", L, pgGaveta, "Utiliza gaveta de dinheiro"},
    // Balança
    {"CKUTILIZABALANCA", L, pgBalanca, "Utiliza balança"},
    {"CBBALANCAPORTASERIAL", T, pgBalanca, "Porta Serial", "COM1|COM2|COM3|COM4|COM5|COM6|COM7|COM8"},
    {"CBBALANCABAUD", T, pgBalanca, "Baud rate", "110|300|600|1200|2400|4800|9600|14400|19200|38400|56000|57600"},
    {"CBBALANCADATABITS", T, pgBalanca, "Data Bits", kDataBits},
    {"EDBALANCATIMEOUT", I, pgBalanca, "TimeOut", nullptr, 0, 5000},
    {"EDBALANCALARGURACODIGOBARRAS", I, pgBalanca, "Largura do código de barras (A)", nullptr, 12, 150},
    {"EDBALANCACODIGOBARRASDIGITOINICIAL", I, pgBalanca, "Dígito inicial (C)", nullptr, 0, 9},
    {"EDBALANCALARGURACODIGOPRODUTO", I, pgBalanca, "Largura do código do produto (B)", nullptr, 4, 6},
    // TEF
    {"CBXGP", P, pgTEF, "Selecionar o G.P.", kClientesTEF, 0, 0, nullptr, false, "cbxGP"},
    // Backup
    {"EDCAMINHOPGDUMP", T, tsBackup, "Caminho pg_dump.exe"},
    {"EDREPOSITORIOBKP", T, tsBackup, "Diretório de backup"},
    {"EDREPOSITORIOBKP2", T, tsBackup, "Diretório de backup DropBox)"},
    {"CKBACKUPAUTOMATICO", L, tsBackup, "Executar backup automaticamente neste computador"},
    {"CKBACKUPAUTOMATICOEXCLUIRANTIGOS", L, tsBackup, "Excluir arquivos de backup antigos (mantém os 4 mais novos)"},
};

// Keys with a type and a default text but no page, caption or control. They are absent from
// kChaves, so ChaveConfiguracao answers nullptr for them and the functions that take a
// TChaveConfiguracao do not apply. The third column is not converted here: "250" of
// EDTEFESPERASLEEP reaches the caller of ChavesSomenteLeitura as text, to be read by the type
// beside it.
const TChaveSomenteLeitura kSomenteLeitura[] = {
    {"CBTEFGP", I, "1"},
    {"CKTEFSUPORTADESCONTO", L, "true"},
    {"CKTEFSUPORTASAQUE", L, "true"},
    {"EDTEFESPERASLEEP", I, "250"},
    {"EDTEFESPERASTS", I, "7"},
    {"EDTEFVALORMAXSAQUE", R, "0"},
    {"CKEXIGEVENDEDORBALCAO", L, "false"},
    {"CKEXIGEVENDEDORPDV", L, "false"},
    {"EDMENSAGEMTXSERVICOBALCAO", T, ""},
    {"EDMENSAGEMTXSERVICOPDV", T, ""},
    {"CBNFCEFORMAEMISSAO", I, "0"},
    // The credit line that ends the e-mail of a delivered order.
    {"EDCREDITOEMAILENTREGADELIVERY", T, "Sistema desenvolvido por Dolmen www.quorvi.com.br"},
};

// Converts a default from its text to the key's type. It does not report a bad text: a number that
// cannot be converted becomes 0 and an unknown logical text false, so a mistake in a table's
// default raises no error. The empty text is a legitimate input and gives an empty text, 0, 0.0 or
// false; PadraoJanela relies on this.
QVariant ConverteChaveCatalogo(TTipoChave tipo, const QString& texto) {
  switch (tipo) {
    case TTipoChave::Texto:
      return texto;
    case TTipoChave::Inteiro:
    case TTipoChave::Posicao:
      // A position is converted like any integer and is not checked against the number of entries.
      // An empty text, a text such as "12a" or a number too large for int gives 0.
      return texto.toInt();
    case TTipoChave::Real:
      return texto.toDouble();
    case TTipoChave::Logico:
      // The comparison is exact and case-sensitive: "True", "1" and an empty text are all false.
      return texto == QLatin1String("true");
  }
  // Reached only by a value outside the cases above. The switch has no default label, so a type
  // added to the enumeration comes here and gives an invalid QVariant until it gets a case of its
  // own.
  return {};
}

}  // namespace

std::span<const TChaveConfiguracao> ChavesConfiguracao() { return kChaves; }

// Captions of a page's sub-pages, or an empty list for a page without any. The six of pgNFCe stand
// in the order in which the sub-page constants are declared above: spDadosNFCe, spDadosNFe,
// spCertificado, spGeralNFe, spWebService, spDANFe. Change both together when a sub-page is added
// or moved.
QStringList SubPaginasConfiguracao(TPaginaConfiguracao pagina) {
  // The reduction Z and fiscal-menu sub-pages of "ECF" hold only the printer's
  // tests: no key is bound there.
  if (pagina == pgNFCe)
    return {QStringLiteral("Dados NFCe"), QStringLiteral("Dados NFe"), QStringLiteral("Certificado"),
            QStringLiteral("Geral"), QStringLiteral("WebService"), QStringLiteral("DANFe")};
  if (pagina == pgEcf) return {QStringLiteral("ECF"), QStringLiteral("Redução Z"), QStringLiteral("Menu Fiscal")};
  return {};
}

// Finds a key's row in any letter case: "edSite" is looked up as "EDSITE". The answer is a pointer
// into kChaves, which the caller must not delete, or nullptr for an unknown key. Test it before
// going on, since the functions below take a reference to a row.
const TChaveConfiguracao* ChaveConfiguracao(const QString& chave) {
  // Built once, at the first call, by the lambda; C++ makes threads that arrive together wait for
  // that one construction. Afterwards the index is only read, so no lock is needed.
  static const QHash<QString, const TChaveConfiguracao*> indice = [] {
    QHash<QString, const TChaveConfiguracao*> h;
    // insert replaces the entry of an equal key: with a key repeated in kChaves the last row would
    // be the one found, while the span would still show both. The loop must take the rows by
    // reference, as the address of a copy would not outlive its turn.
    for (const auto& c : kChaves) h.insert(QString::fromLatin1(c.Chave), &c);
    return h;
  }();
  return indice.value(chave.toUpper(), nullptr);
}

// Chooses the control from the type, and for Texto and Inteiro also from whether the row has a
// list. CBNFCEUF (Texto with kUFs) gives Lista and EDSITE gives Edit; RGNFCETIPOAMB (Inteiro with
// two entries) gives Radio and EDMFETIMEOUT gives Spin. Posicao, Logico and Real do not look at
// the list at all.
TControleChave ControleChave(const TChaveConfiguracao& c) {
  switch (c.Tipo) {
    case TTipoChave::Texto:
      // Tests the pointer, not the content. CBPORTAIMPGAVETA has "" as its list, so it is a Lista
      // for which ItensChave gives no entries; nullptr there would make it an Edit.
      return c.Itens ? TControleChave::Lista : TControleChave::Edit;
    case TTipoChave::Posicao:
      return TControleChave::ListaPosicional;
    case TTipoChave::Logico:
      return TControleChave::Check;
    case TTipoChave::Real:
      return TControleChave::Numero;
    case TTipoChave::Inteiro:
      return c.Itens ? TControleChave::Radio : TControleChave::Spin;
  }
  return TControleChave::Edit;
}

// Splits the row's list at "|" in the order written, so an entry's index in the result is the
// number a Posicao key stands for: in "None|Odd|Even|Mark|Space", Even has index 2. An entry
// cannot contain "|" itself, and blanks around it are kept.
QStringList ItensChave(const TChaveConfiguracao& c) {
  // The empty text is tested too, since splitting it would give a list with one empty entry
  // instead of no entries.
  if (!c.Itens || !*c.Itens) return {};
  // The entries hold accented words such as "Não" and "Homologação", so they are read as UTF-8,
  // while the keys and control names are plain ASCII and can be read as Latin-1.
  return QString::fromUtf8(c.Itens).split(QLatin1Char('|'));
}

// Gives the control's name for a row: the written one when there is one, otherwise one made from
// the key by lowering the prefix, keeping the next letter and lowering the rest. CKUTILIZASAT
// becomes "ck" + "U" + "tilizasat", that is "ckUtilizasat". The key does not show inner capitals,
// so a name such as "cbSATRedeSeg" cannot be derived (it would come out as "cbSatredeseg") and has
// to be in the row.
QString NomeControleChave(const TChaveConfiguracao& c) {
  if (c.Nome) return QString::fromLatin1(c.Nome);
  const QString chave = QString::fromLatin1(c.Chave);
  // The first match wins, so a prefix that begins with another must come before it: with "CB"
  // ahead of "CBX", a key CBXGP would split as "cb" and "Xgp" instead of "cbx" and "Gp". "CHK" and
  // "CK" do not overlap and may stand in either order.
  static const char* const prefixos[] = {"CHK", "CBX", "CK", "ED", "CB", "RG", "CX"};
  for (const char* p : prefixos) {
    const QString prefixo = QString::fromLatin1(p);
    if (chave.startsWith(prefixo) && chave.size() > prefixo.size())
      return prefixo.toLower() + chave.mid(prefixo.size(), 1) + chave.mid(prefixo.size() + 1).toLower();
  }
  // No known prefix, or nothing after it: the key itself is the name, in upper case. CHECKBOX1
  // would end here as "CHECKBOX1", which is why its row has to write "CheckBox1".
  return chave;
}

int MinimoChave(const TChaveConfiguracao& c) { return c.Minimo; }
// A maximum of 0 in a row means no limit of its own and becomes 9999999: EDMFETIMEOUT gives
// 9999999, EDBALANCATIMEOUT its 5000. For this reason a row cannot ask for a maximum of 0 or less.
int MaximoChave(const TChaveConfiguracao& c) { return c.Maximo > 0 ? c.Maximo : 9999999; }

// The window's default ignores the row's Padrao and converts an empty text, so it depends on the
// type alone. For CBNFCEHTTPLIB it is 0 (httpNone), where PadraoLeitor gives 3 (httpOpenSSL); the
// two are not interchangeable.
QVariant PadraoJanela(const TChaveConfiguracao& c) { return ConverteChaveCatalogo(c.Tipo, QString()); }

// The reader's default: the row's own text converted to its type, or the window's default when
// Padrao is nullptr. EDNFCENUMEROVIAS has "1" and gives the integer 1; EDBALANCATIMEOUT has none
// and gives 0.
QVariant PadraoLeitor(const TChaveConfiguracao& c) {
  return c.Padrao ? ConverteChaveCatalogo(c.Tipo, QString::fromUtf8(c.Padrao)) : PadraoJanela(c);
}

std::span<const TChaveSomenteLeitura> ChavesSomenteLeitura() { return kSomenteLeitura; }

// Names of the POS printer models, each at the index that stands for it: ppTexto at 0,
// ppEscPosEpson at 1 and so on to ppExterno at 12, thirteen names in all. A number used as an
// index into this list must first be known to lie from 0 to 12.
QStringList ModelosImpressoraPOS() {
  // Stops the build when the value of ppExterno changes, as it does when a model is added before
  // it. It cannot see two models that changed places, nor a name missing from the text below, so
  // compare the order by hand after a change.
  static_assert(ppExterno == 12, "the list stores the model's ordinal");
  return QStringLiteral(
             "ppTexto|ppEscPosEpson|ppEscBematech|ppEscDaruma|ppEscVox|ppEscDiebold|ppEscEpsonP2|ppCustomPos|"
             "ppEscPosStar|ppEscZJiang|ppEscGPrinter|ppEscDatecs|ppExterno")
      .split(QLatin1Char('|'));
}

// The scale models in the same form, from balNenhum at 0 to balMarte at 32. An entry such as
// balToledo9091_8530_8540 is one name for one position although it lists three numbers; splitting
// it would shift everything after it.
QStringList ModelosBalanca() {
  // Compares a count, where the printer list compares its last value: 33 names take positions 0 to
  // 32. When the count changes the build stops here; put the new name at its position in the text
  // as well as changing the number, since the text itself is not counted.
  static_assert(kBALModelos == 33, "the list stores the model's ordinal");
  return QStringLiteral(
             "balNenhum|balFilizola|balToledo|balToledo2090|balToledo2180|balUrano|balLucasTec|balMagna|"
             "balDigitron|balMagellan|balUranoPOP|balLider|balRinnert|balMuller|balSaturno|balAFTS|balGenerica|"
             "balLibratek|balMicheletti|balAlfa|balToledo9091_8530_8540|balWeightechWT1000|balMarelCG62XL|"
             "balWeightechWT3000_ABS|balToledo2090N|balToledoBCS21|balPrecision|balDigitron_UL|"
             "balLibratekWT3000IR|balToledoTi420|balWeightechWT27R_ETH|balCapital|balMarte")
      .split(QLatin1Char('|'));
}
