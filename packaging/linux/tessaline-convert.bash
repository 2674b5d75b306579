# bash completion for tessaline-convert                  -*- shell-script -*-

_tessaline_convert()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --code-page)
            COMPREPLY=($(compgen -W '874 1250 1251 1252 1253 1254 1255 1256 1257 1258 932 936 949 950' -- "$cur"))
            return
            ;;
        --report)
            _filedir
            return
            ;;
        --help | -h | --version | -V | --find)
            return
            ;;
    esac
    $split && return

    # Which argument this is: options and their values do not count.
    local i arguments=0 ended=false
    for ((i = 1; i < cword; i++)); do
        if ! $ended; then
            case ${words[i]} in
                --) ended=true; continue ;;
                --code-page | --report) ((i++)); continue ;;
                -*) continue ;;
            esac
        fi
        ((arguments++))
    done

    if ! $ended && [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--list --find --code-page --keep-letters --ccli --quiet --report --help --version' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi

    if ((arguments == 0)); then
        # The song table (Songs.DB, Songs.db, Songs.MB, SongWords.db) or a
        # folder that holds one.
        _filedir '@(db|mb)'
    elif ((arguments == 1)); then
        _filedir -d
    fi
} &&
    complete -F _tessaline_convert tessaline-convert
