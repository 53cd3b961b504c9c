<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>lorvane::app::MainWindow</name>
    <message>
        <source>&amp;New Connection...</source>
        <translation>新規接続(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Connect	Ctrl+C</source>
        <translation>ポート接続(&amp;C)	Ctrl+C</translation>
    </message>
    <message>
        <source>&amp;Disconnect	Ctrl+D</source>
        <translation>ポート切断(&amp;D)	Ctrl+D</translation>
    </message>
    <message>
        <source>Load Image file</source>
        <translation>ファイルの読込み</translation>
    </message>
    <message>
        <source>Logo Test Print</source>
        <translation>ロゴテスト印刷</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Copy	Ctrl+C</source>
        <translation>コピー(&amp;C)	Ctrl+C</translation>
    </message>
    <message>
        <source>Cu&amp;t	Ctrl+X</source>
        <translation>切り取り(&amp;T)	Ctrl+X</translation>
    </message>
    <message>
        <source>&amp;Paste	Ctrl+V</source>
        <translation>貼り付け(&amp;P)	Ctrl+V</translation>
    </message>
    <message>
        <source>&amp;Clear screen	Ctrl+N</source>
        <translation>テキスト情報のクリア(&amp;S)	Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>ツールバー(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>ステータスバー(&amp;S)</translation>
    </message>
    <message>
        <source>Serial Port Setting	Ctrl+S</source>
        <translation>シリアルポート設定	Ctrl+S</translation>
    </message>
    <message>
        <source>&amp;Download	Ctrl+D</source>
        <translation>ダウンロード登録(&amp;D)	Ctrl+D</translation>
    </message>
    <message>
        <source>&amp;About Lorvane...</source>
        <translation>バージョン情報(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation>設定(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Transfer</source>
        <translation>転送(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H) </translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>ツールバー</translation>
    </message>
    <message>
        <source>&amp;Logos</source>
        <translation>ロゴ一覧(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Undo	Ctrl+Z</source>
        <translation>元に戻す(&amp;U)	Ctrl+Z</translation>
    </message>
    <message>
        <source>&amp;Redo	Ctrl+Y</source>
        <translation>やり直し(&amp;R)	Ctrl+Y</translation>
    </message>
    <message>
        <source>&amp;Undo %1	Ctrl+Z</source>
        <translation>%1を元に戻す(&amp;U)	Ctrl+Z</translation>
    </message>
    <message>
        <source>&amp;Redo %1	Ctrl+Y</source>
        <translation>%1をやり直す(&amp;R)	Ctrl+Y</translation>
    </message>
</context>
<context>
    <name>lorvane::app::PortSettingDialog</name>
    <message>
        <source>Port Setting</source>
        <translation>ポート設定</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>シリアル</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>ポート</translation>
    </message>
    <message>
        <source>Printer Model :</source>
        <translation>プリンタモデル</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>lorvane::app::SerialSettingsDialog</name>
    <message>
        <source>Serial Port Setting</source>
        <translation>シリアルポート設定</translation>
    </message>
    <message>
        <source>&amp;COM Options:</source>
        <translation>ポート設定(&amp;C):</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>ポート(&amp;P):</translation>
    </message>
    <message>
        <source>&amp;Baud Rate:</source>
        <translation>ビット/秒(&amp;B):</translation>
    </message>
    <message>
        <source>&amp;Data Bits:</source>
        <translation>データビット(&amp;D):</translation>
    </message>
    <message>
        <source>P&amp;arity:</source>
        <translation>パリティ(&amp;A):</translation>
    </message>
    <message>
        <source>&amp;Stop Bits:</source>
        <translation>ストップビット(&amp;S):</translation>
    </message>
    <message>
        <source>F&amp;low:</source>
        <translation>フロー制御(&amp;L):</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>No serial port is selected. Choose a port from the list.</source>
        <translation>シリアルポートが選択されていません。一覧からポートを選んでください。</translation>
    </message>
</context>
<context>
    <name>lorvane::app::Application</name>
    <message>
        <source>The file is too large to open.</source>
        <translation>ファイルが大きすぎるため開けません。</translation>
    </message>
    <message>
        <source>Failed to open document.</source>
        <translation>ドキュメントを開けませんでした。</translation>
    </message>
    <message>
        <source>Failed to save document.</source>
        <translation>ドキュメントを保存できませんでした。</translation>
    </message>
</context>
<context>
    <name>lorvane::app::LogDocument</name>
    <message>
        <source>Untitled</source>
        <translation>無題</translation>
    </message>
</context>
<context>
    <name>lorvane::app::LogoTestDlg</name>
    <message>
        <source>Logo Test Print</source>
        <translation>ロゴテスト印字</translation>
    </message>
    <message>
        <source>Logo Number:</source>
        <translation>ロゴ番号：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>lorvane::app::LogosPanel</name>
    <message>
        <source>Logos</source>
        <translation>ロゴ一覧</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>番号</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>ロゴ</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>%1 x %2 dots
%3 x %4 mm</source>
        <translation>%1 x %2 ドット
%3 x %4 mm</translation>
    </message>
    <message>
        <source>Blocks</source>
        <translation>ブロック</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>用紙</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>%1 / %2 dots</source>
        <translation>%1 / %2 ドット</translation>
    </message>
    <message>
        <source>Number of dots</source>
        <translation>ドット数を指定</translation>
    </message>
    <message>
        <source> dots</source>
        <translation> ドット</translation>
    </message>
    <message>
        <source>Fit pictures to the paper</source>
        <translation>画像を用紙幅に合わせる</translation>
    </message>
    <message>
        <source>Paper width:</source>
        <translation>用紙幅：</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>上へ</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>下へ</translation>
    </message>
    <message>
        <source>Wider than the paper</source>
        <translation>用紙幅を超えています</translation>
    </message>
    <message>
        <source>%1 dots on paper %2 dots wide: the printer cuts it off</source>
        <translation>%1 ドット（用紙幅 %2 ドット）：用紙からはみ出す部分は印字されません</translation>
    </message>
    <message>
        <source>Add pictures…</source>
        <translation>画像を追加…</translation>
    </message>
    <message>
        <source>Large Thumbnails</source>
        <translation>大きいサムネイル</translation>
    </message>
</context>
<context>
    <name>lorvane::app::LogoList</name>
    <message>
        <source>No logos yet. Drop PCX, BMP, JPEG or PNG files here, or choose Add pictures…</source>
        <translation>ロゴはまだありません。PCX・BMP・JPEG・PNG ファイルをここにドロップするか、「画像を追加…」を選んでください。</translation>
    </message>
</context>
<context>
    <name>lorvane::app::LogoHistory</name>
    <message>
        <source>Load Image File</source>
        <translation>ファイルの読込み</translation>
    </message>
    <message>
        <source>Drop Files</source>
        <translation>ファイルのドロップ</translation>
    </message>
    <message>
        <source>Add Logos</source>
        <translation>ロゴの追加</translation>
    </message>
    <message>
        <source>Remove Logo</source>
        <translation>ロゴの削除</translation>
    </message>
    <message>
        <source>Move Logo</source>
        <translation>ロゴの移動</translation>
    </message>
    <message>
        <source>Load Logos</source>
        <translation>ロゴの読込み</translation>
    </message>
    <message>
        <source>Paper Width</source>
        <translation>用紙幅の変更</translation>
    </message>
    <message>
        <source>Fit Pictures to the Paper</source>
        <translation>用紙幅に合わせる設定</translation>
    </message>
</context>
<context>
    <name>lorvane::app::LogoViewDlg</name>
    <message>
        <source>Logo %1</source>
        <translation>ロゴ %1</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>拡大</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>実寸表示</translation>
    </message>
</context>
<context>
    <name>lorvane::app::Commands</name>
    <message>
        <source>Set Printer Mode</source>
        <translation>Set Printer Mode</translation>
    </message>
    <message>
        <source>Load PCX File</source>
        <translation>ファイルの読込み</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>ポート接続</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>ポート切断</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>シリアルポートの設定変更</translation>
    </message>
    <message>
        <source>Send Data Block</source>
        <translation>Send Data Block</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ダウンロード登録</translation>
    </message>
    <message>
        <source>Logo Test Print</source>
        <translation>ロゴテスト印刷</translation>
    </message>
    <message>
        <source>Create a new document
New</source>
        <translation>テキスト情報をクリア
New</translation>
    </message>
    <message>
        <source>Copy the selection and put it on the Clipboard
Copy</source>
        <translation>選択されたテキスト情報をコピー
Copy</translation>
    </message>
    <message>
        <source>Cut the selection and put it on the Clipboard
Cut</source>
        <translation>選択されたテキスト情報を切り取り
Cut</translation>
    </message>
    <message>
        <source>Insert Clipboard contents
Paste</source>
        <translation>クリップボードの情報を貼り付け
Paste</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright
About</source>
        <translation>ツール情報、バージョン、コピーライトを表示
About</translation>
    </message>
    <message>
        <source>Quit the application; prompts to save documents
Exit</source>
        <translation>Lorvane ロゴ登録ツールを閉じる
Exit</translation>
    </message>
    <message>
        <source>Show or hide the toolbar
Toggle ToolBar</source>
        <translation>ツールバーの表示/非表示
Toggle ToolBar</translation>
    </message>
    <message>
        <source>Show or hide the status bar
Toggle StatusBar</source>
        <translation>ステータスバーの表示/非表示
Toggle StatusBar</translation>
    </message>
    <message>
        <source>Show or hide the loaded logos, their order and the paper width
Logos</source>
        <translation>読み込んだロゴの一覧、順番と用紙幅の表示/非表示
Logos</translation>
    </message>
    <message>
        <source>Undo the last change
Undo</source>
        <translation>直前の変更を元に戻す
Undo</translation>
    </message>
    <message>
        <source>Redo the change that was undone
Redo</source>
        <translation>元に戻した変更をやり直す
Redo</translation>
    </message>
</context>
<context>
    <name>lorvane::app::CoreTexts</name>
    <message>
        <source>Do you print the logo? (Please push the YES button after the download.)</source>
        <translation>登録したロゴを印字しますか？（ダウンロード終了後ボタンを押してください）</translation>
    </message>
    <message>
        <source>Up to 60 logos can be registered.</source>
        <translation>ロゴの登録数は最大60個までです。</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>奇数</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>偶数</translation>
    </message>
    <message>
        <source>QN-T350 series</source>
        <translation>QN-T350シリーズ</translation>
    </message>
    <message>
        <source>Other Portable Printer</source>
        <translation>その他モバイルプリンタ</translation>
    </message>
</context>
<context>
    <name>lorvane::app::Product</name>
    <message>
        <source>Lorvane</source>
        <translation>Lorvane ロゴ登録ツール</translation>
    </message>
</context>
<context>
    <name>lorvane::app::LoadProgressStrip</name>
    <message>
        <source>Loading %1 of %2: %3</source>
        <translation>読込み中 %1 / %2：%3</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>lorvane::app::GuiFrontEnd</name>
    <message>
        <source>Add Pictures</source>
        <translation>画像の追加</translation>
    </message>
</context>
</TS>
